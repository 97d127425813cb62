#pragma once
// Why the command builder refused a host profile or an option; the description is the sentence
// shown to the user.

#include "Support/CaseText.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ravlen {

struct SSHCommandError {
    enum class Kind {
        emptyValue,
        leadingDash,
        invalidCharacters,
        portOutOfRange,
        forbiddenOption,
        optionNotAllowed,
        invalidOptionValue
    };
    enum class Field { host, user, proxyJump, option };

    Kind kind = Kind::emptyValue;
    Field field = Field::host; // emptyValue, leadingDash, invalidCharacters
    std::int64_t port = 0;     // portOutOfRange
    std::string key;           // the key as passed in; the canonical name for invalidOptionValue
    std::string value;         // invalidOptionValue, as passed in

    static SSHCommandError emptyValue(Field field) { return {Kind::emptyValue, field, 0, {}, {}}; }
    static SSHCommandError leadingDash(Field field) { return {Kind::leadingDash, field, 0, {}, {}}; }
    static SSHCommandError invalidCharacters(Field field) {
        return {Kind::invalidCharacters, field, 0, {}, {}};
    }
    static SSHCommandError portOutOfRange(std::int64_t port) {
        return {Kind::portOutOfRange, Field::host, port, {}, {}};
    }
    static SSHCommandError forbiddenOption(std::string key) {
        return {Kind::forbiddenOption, Field::option, 0, std::move(key), {}};
    }
    static SSHCommandError optionNotAllowed(std::string key) {
        return {Kind::optionNotAllowed, Field::option, 0, std::move(key), {}};
    }
    static SSHCommandError invalidOptionValue(std::string key, std::string value) {
        return {Kind::invalidOptionValue, Field::option, 0, std::move(key), std::move(value)};
    }

    std::string description() const;
    bool operator==(const SSHCommandError&) const = default;
};

template <> struct CaseNames<SSHCommandError::Field> {
    static constexpr std::array<std::string_view, 4> names{"host", "user", "proxyJump", "option"};
};

} // namespace ravlen
