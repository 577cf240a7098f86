#pragma once

// Result<T, E>: the codebase's one return type for operations that can fail
// with a described error (C++20 has no std::expected). It holds either a value
// or an error, never both.
//
//   Result<int, JSONError> r = parse(...);
//   if (!r) return r.error();        // an error converts straight into any Result<U, E>
//   use(*r);                         // or r.value(), r->member
//
// Result<void, E> carries success or an error only. Reading the value of a
// failed result (or the error of a successful one) is a programming error and
// throws std::bad_variant_access.

#include <type_traits>
#include <utility>
#include <variant>

namespace kestrune {

template <class T, class E>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    Result(const T& value) : storage_(std::in_place_index<0>, value) {}
    Result(T&& value) : storage_(std::in_place_index<0>, std::move(value)) {}
    // Anything a T can be made from (`return "text";` into a Result<std::string, E>).
    template <class U>
        requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
                 !std::is_same_v<std::remove_cvref_t<U>, E> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
    Result(U&& value) : storage_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(const E& error) : storage_(std::in_place_index<1>, error) {}
    Result(E&& error) : storage_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return storage_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(storage_); }
    const T& value() const& { return std::get<0>(storage_); }
    T&& value() && { return std::get<0>(std::move(storage_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const& { return std::get<1>(storage_); }
    E&& error() && { return std::get<1>(std::move(storage_)); }

    friend bool operator==(const Result&, const Result&) = default;

private:
    std::variant<T, E> storage_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    using value_type = void;
    using error_type = E;

    Result() = default;
    Result(const E& error) : error_(error), failed_(true) {}
    Result(E&& error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const E& error() const& {
        if (!failed_) throw std::bad_variant_access();
        return error_;
    }
    E&& error() && {
        if (!failed_) throw std::bad_variant_access();
        return std::move(error_);
    }

    friend bool operator==(const Result&, const Result&) = default;

private:
    E error_{};
    bool failed_ = false;
};

}  // namespace kestrune
