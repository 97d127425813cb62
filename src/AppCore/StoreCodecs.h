#pragma once
// The JSON payloads of the model's own two stores: hosts.json and ai-providers.json.

#include "AIAssistant/AIProvider.h"
#include "SSHKit/SSHHostProfile.h"
#include "SessionStore/VersionedStore.h"

#include <vector>

namespace ravlen::StoreCodecs {

JsonCodec<std::vector<SSHHostProfile>> hosts();
// An array of provider configurations in saved order; one unreadable entry fails the whole read.
JsonCodec<std::vector<AIProviderConfig>> providers();

} // namespace ravlen::StoreCodecs
