/*
 * Pairs an encoder with a decoder for each of two stored lists. The host list uses ready-made
 * payload functions, while the provider list is converted here entry by entry.
 */
#include "AppCore/StoreCodecs.h"

namespace ravlen::StoreCodecs {

using json::Json;

JsonCodec<std::vector<SSHHostProfile>> hosts() {
    return {hostsPayload, hostsFromPayload};
}

JsonCodec<std::vector<AIProviderConfig>> providers() {
    return {[](const std::vector<AIProviderConfig>& list) {
                Json array = Json::array();
                for (const AIProviderConfig& provider : list)
                    array.push_back(provider.toJson());
                return array;
            },
            [](const Json& value) -> json::JsonResult<std::vector<AIProviderConfig>> {
                if (!value.is_array())
                    return fail(json::JsonError{"the assistant providers are not a list"});
                std::vector<AIProviderConfig> list;
                for (const Json& item : value) {
                    auto provider = AIProviderConfig::fromJson(item);
                    // Returning the entry's own error discards the entries read so far, so a
                    // caller never mistakes a partial list for the complete one.
                    if (!provider)
                        return fail(provider.error());
                    list.push_back(std::move(provider).value());
                }
                return list;
            }};
}

} // namespace ravlen::StoreCodecs
