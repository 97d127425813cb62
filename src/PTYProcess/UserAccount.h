#pragma once
// What the system says about the user running this application.

#include <string>
#include <string_view>

namespace ravlen {

struct UserAccount {
    std::string shell; // the password database's shell field; may be empty
    std::string homeDirectory;
    std::string loginName;

    // From the password database entry of the real user id; fields it lacks stay empty.
    static UserAccount current();

    bool operator==(const UserAccount&) const = default;
};

// A locale's two codes, as in "fr_CA.UTF-8" (language "fr", region "CA").
struct LocaleCodes {
    std::string language;
    std::string region;

    // Parses a POSIX locale name: language[_REGION][.codeset][@modifier].
    static LocaleCodes fromName(std::string_view name);
    // The locale the C library would choose from this process's environment (LC_ALL, LC_CTYPE,
    // LANG); empty codes for the "C" and "POSIX" locales.
    static LocaleCodes current();

    bool operator==(const LocaleCodes&) const = default;
};

} // namespace ravlen
