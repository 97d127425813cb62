/*
 * Carries the outcome of an operation that can fail: a function returns either a plain value or
 * fail(error), and both convert to Result. Callers test ok() before they read value() or error(),
 * because each of these asserts its own state.
 */
#pragma once
// A small stand-in for std::expected (GCC 12 builds C++20 without it): either a value or an error.

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace ravlen {

// A type of its own keeps an error distinct from a value even where T and E are the same type.
template <class E> struct Failure { E error; };
template <class E> Failure<std::decay_t<E>> fail(E&& error) {
    return {std::forward<E>(error)};
}

template <class T, class E> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <class F>
    Result(Failure<F> failure) : state_(std::in_place_index<1>, E(std::move(failure.error))) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // With assertions compiled out, std::get still throws std::bad_variant_access when the Result
    // holds an error.
    T& value() & {
        assert(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const E& error() const {
        assert(!ok());
        return std::get<1>(state_);
    }

    bool operator==(const Result&) const = default;

private:
    std::variant<T, E> state_;
};

// A result that carries no value on success.
struct Ok {
    bool operator==(const Ok&) const = default;
};
template <class E> using Status = Result<Ok, E>;

} // namespace ravlen
