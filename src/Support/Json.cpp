/*
 * Reads typed values out of JSON and reports each failed check as a JsonError with a message. The
 * value readers test the type of one value; the field functions hand the matching reader to one
 * shared lookup, which puts the key in front of the reader's message. Nothing is kept between
 * calls.
 */
#include "Support/Json.h"

#include <cmath>
#include <limits>

namespace ravlen::json {

namespace {

std::string typeName(const Json& value) {
    return value.type_name();
}

JsonError mismatch(const char* expected, const Json& value) {
    return {"Expected " + std::string(expected) + " but found " + typeName(value) + "."};
}

// Tells three failures apart: not an object, no such key, and a value the reader refuses. A null
// counts as present and so goes to the reader: under "port", toInt yields "port": Expected an
// integer but found null.
template <class T>
JsonResult<T> field(const Json& object, std::string_view key, JsonResult<T> (*reader)(const Json&)) {
    if (!object.is_object()) {
        return fail(mismatch("an object", object));
    }
    const auto found = object.find(key);
    if (found == object.end()) {
        return fail(JsonError{"No value associated with key \"" + std::string(key) + "\"."});
    }
    auto result = reader(*found);
    if (!result) {
        return fail(JsonError{"\"" + std::string(key) + "\": " + result.error().message});
    }
    return result;
}

} // namespace

JsonResult<std::int64_t> toInt(const Json& value) {
    if (value.is_number_integer()) {
        // An unsigned value also counts as an integer here, and one above INT64_MAX, such as
        // 9223372036854775808, would turn negative in the conversion below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
            return fail(JsonError{"Number does not fit a signed 64-bit integer."});
        }
        return value.get<std::int64_t>();
    }
    // Whole-valued doubles written by other tools ("3.0") are integers too; fractions are not.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bounds lie just inside the signed 64-bit range (about 9.223e18), so the cast cannot
        // overflow; 1e19 is refused although it is whole.
        if (std::isfinite(number) && std::trunc(number) == number && number >= -9.2e18 && number <= 9.2e18) {
            return static_cast<std::int64_t>(number);
        }
        return fail(JsonError{"Number is not an integer."});
    }
    return fail(mismatch("an integer", value));
}

// Values stored as unsigned return at once, so those above INT64_MAX pass here though toInt
// refuses them. The rest go through toInt, so 3.0 gives 3 and its errors come back unchanged.
JsonResult<std::uint64_t> toUnsigned(const Json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    auto integer = toInt(value);
    if (!integer) {
        return fail(integer.error());
    }
    if (*integer < 0) {
        return fail(JsonError{"Number is negative."});
    }
    return static_cast<std::uint64_t>(*integer);
}

JsonResult<double> toDouble(const Json& value) {
    if (value.is_number()) {
        // Integers are converted too; beyond 2^53 the nearest double may differ from the number
        // written.
        return value.get<double>();
    }
    return fail(mismatch("a number", value));
}

JsonResult<bool> toBool(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    return fail(mismatch("a boolean", value));
}

JsonResult<std::string> toText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return fail(mismatch("a string", value));
}

JsonResult<std::int64_t> intField(const Json& object, std::string_view key) {
    return field(object, key, &toInt);
}
JsonResult<std::uint64_t> unsignedField(const Json& object, std::string_view key) {
    return field(object, key, &toUnsigned);
}
JsonResult<double> doubleField(const Json& object, std::string_view key) {
    return field(object, key, &toDouble);
}
JsonResult<bool> boolField(const Json& object, std::string_view key) {
    return field(object, key, &toBool);
}
JsonResult<std::string> textField(const Json& object, std::string_view key) {
    return field(object, key, &toText);
}

// A key that holds null counts as present here, whereas optionalField treats it as absent.
bool has(const Json& object, std::string_view key) {
    return object.is_object() && object.contains(key);
}

JsonResult<Json> parse(std::string_view text) {
    // The last argument turns exceptions off: a syntax error then gives a discarded value, which
    // must be caught before it is returned as data.
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return fail(JsonError{"The data couldn't be read because it isn't in the correct format."});
    }
    return value;
}

std::string dump(const Json& value, int indent) {
    // The default error handler would throw on invalid UTF-8. The `false` leaves non-ASCII
    // characters as they are instead of escaping them.
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

} // namespace ravlen::json
