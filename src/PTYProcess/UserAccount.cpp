/*
 * Reads the user's account from the password database and their language and region from
 * environment variables. Each call looks again, with nothing cached, and whatever is not found
 * comes back as empty strings.
 */
#include "PTYProcess/UserAccount.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace ravlen {

UserAccount UserAccount::current() {
    UserAccount account;
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small, so it doubles and retries: from 16384 bytes, six
    // doublings reach the 1 MiB limit.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (found != nullptr) {
        // The entry's pointers lead into `buffer`, so the strings are copied before it goes away.
        account.shell = found->pw_shell != nullptr ? found->pw_shell : "";
        account.homeDirectory = found->pw_dir != nullptr ? found->pw_dir : "";
        account.loginName = found->pw_name != nullptr ? found->pw_name : "";
    }
    return account;
}

LocaleCodes LocaleCodes::fromName(std::string_view name) {
    // "C.UTF-8" becomes "C" here and so yields empty codes.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") {
        return {};
    }
    const std::size_t separator = name.find('_');
    if (separator == std::string_view::npos) {
        return {std::string(name), {}};
    }
    return {std::string(name.substr(0, separator)), std::string(name.substr(separator + 1))};
}

LocaleCodes LocaleCodes::current() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset.
        if (value != nullptr && *value != '\0') {
            return fromName(value);
        }
    }
    return {};
}

} // namespace ravlen
