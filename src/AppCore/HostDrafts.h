#pragma once
// The editable form of a saved SSH host and the profile a saved form becomes: every field is kept as
// typed except the host name and the port, which lose their surrounding blanks.

#include "AppCore/SheetKind.h"
#include "SSHKit/SSHHostProfile.h"
#include "Support/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen::HostDrafts {

inline constexpr std::string_view portNotANumber = "The port must be a number.";

// A blank form for a new host, or the fields of an existing one as text.
HostDraft fresh();
HostDraft editing(const SSHHostProfile& profile);

// An optional sign and decimal digits that fit 64 bits, blanks around allowed; none for blank text.
// Its range is the ssh command's business.
Result<std::optional<std::int64_t>, std::string> port(std::string_view text);

// The manual profile the form describes, checked by building its ssh invocation; the error is the
// sentence to show.
Result<SSHHostProfile, std::string> profile(const HostDraft& draft);

} // namespace ravlen::HostDrafts
