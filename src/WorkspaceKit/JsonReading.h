#pragma once
// Small helpers for the workspace records' JSON readers: typed values, lists, the one-key objects
// of enumerations with payloads, and a field reader that stops at the first failure. Errors carry
// where in the document they arose.

#include "Support/Json.h"
#include "Support/Result.h"
#include "WorkspaceKit/DecodingError.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ravlen::json_reading {

using json::Json;

// The value under `key`; an absent key and a null value are both "missing".
const Json* present(const Json& object, std::string_view key);

DecodingError missingKey(std::string_view key);
DecodingError typeMismatch(std::string_view expected);

// The one key of `object` that names a case; fails with the design's own sentence unless exactly
// one of `cases` is present. Keys that name no case are ignored.
Result<std::string, DecodingError> caseKey(const Json& object, std::initializer_list<std::string_view> cases);

Result<std::string, DecodingError> text(const Json& value);
Result<bool, DecodingError> boolean(const Json& value);
Result<double, DecodingError> number(const Json& value); // any JSON number

// A whole number in the range of `Integer`; a number written with a zero fraction part counts.
template <class Integer> Result<Integer, DecodingError> wholeNumber(const Json& value) {
    constexpr auto low = std::numeric_limits<Integer>::min();
    constexpr auto high = std::numeric_limits<Integer>::max();
    const DecodingError outOfRange{"", "Number does not fit the expected whole-number type."};
    if (value.is_number_unsigned()) {
        const auto whole = value.get<std::uint64_t>();
        if (whole > std::uint64_t(high)) {
            return fail(outOfRange);
        }
        return Integer(whole);
    }
    if (value.is_number_integer()) {
        const auto whole = value.get<std::int64_t>();
        if ((whole < 0 && low == 0) || (whole >= 0 && std::uint64_t(whole) > std::uint64_t(high))) {
            return fail(outOfRange);
        }
        return Integer(whole);
    }
    if (value.is_number_float()) {
        const double real = value.get<double>();
        // 2^63 and 2^32 are exact doubles: comparing with them avoids rounding high + 1.
        const double limit = std::is_signed_v<Integer> ? 9223372036854775808.0 : double(high) + 1;
        if (real != std::trunc(real) || real < double(low) || real >= limit) {
            return fail(outOfRange);
        }
        return Integer(real);
    }
    return fail(typeMismatch("a number"));
}

// The element type a reader produces.
template <class Reader>
using ReadType = std::decay_t<decltype(*std::declval<Reader>()(std::declval<const Json&>()))>;

// Every element of an array read with `reader`; the error names the failing index.
template <class Reader>
Result<std::vector<ReadType<Reader>>, DecodingError> list(const Json& value, Reader reader) {
    if (!value.is_array()) {
        return fail(typeMismatch("an array"));
    }
    std::vector<ReadType<Reader>> elements;
    for (std::size_t index = 0; index < value.size(); ++index) {
        auto element = reader(value[index]);
        if (!element) {
            return fail(element.error().nestedIn("[" + std::to_string(index) + "]"));
        }
        elements.push_back(std::move(*element));
    }
    return elements;
}

template <class Reader> auto listOf(Reader reader) {
    return [reader](const Json& value) { return list(value, reader); };
}

// Reads the fields of one object in order and keeps the first failure; later reads are skipped.
class FieldReader {
public:
    explicit FieldReader(const Json& object) : object_(object) {
        if (!object.is_object()) {
            error_ = typeMismatch("an object");
        }
    }

    // A key that must be present and not null.
    template <class Reader, class Field>
    FieldReader& required(std::string_view key, Reader reader, Field& field) {
        if (error_) {
            return *this;
        }
        const Json* value = present(object_, key);
        if (value == nullptr) {
            error_ = missingKey(key);
            return *this;
        }
        store(key, reader(*value), field);
        return *this;
    }

    // A key that may be absent or null; then the field keeps the value it has (absent, or a default).
    template <class Reader, class Field>
    FieldReader& optional(std::string_view key, Reader reader, Field& field) {
        if (error_) {
            return *this;
        }
        if (const Json* value = present(object_, key)) {
            store(key, reader(*value), field);
        }
        return *this;
    }

    template <class T> Result<T, DecodingError> finish(T value) const {
        if (error_) {
            return fail(*error_);
        }
        return value;
    }

private:
    template <class Read, class Field> void store(std::string_view key, Read result, Field& field) {
        if (!result) {
            error_ = result.error().nestedIn(key);
        } else {
            field = std::move(*result);
        }
    }

    const Json& object_;
    std::optional<DecodingError> error_;
};

} // namespace ravlen::json_reading
