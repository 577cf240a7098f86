#pragma once

// A value an Accessibility attribute holds: a Boolean, a number, a string, a
// point or size (the AXValue kinds the program unpacks), an element, a list,
// or an error code (how one entry of a batched read fails).

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Accessibility/AXError.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

struct AXValue;
using AXArray = std::vector<AXValue>;

/// An entry of a batched read that failed with its own code.
struct AXErrorValue {
    AXErr code = axError::failure;
    friend bool operator==(const AXErrorValue&, const AXErrorValue&) = default;
};

struct AXValue {
    using Storage = std::variant<bool, std::int64_t, double, std::string, Point, Size, AXElement, AXArray, AXErrorValue>;
    Storage storage;

    AXValue() : storage(false) {}
    template <class T>
        requires std::is_constructible_v<Storage, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, AXValue>)
    AXValue(T&& value) : storage(std::forward<T>(value)) {}  // NOLINT: values convert implicitly
    AXValue(const char* text) : storage(std::string(text)) {}
    AXValue(int number) : storage(std::int64_t{number}) {}

    template <class T>
    const T* as() const { return std::get_if<T>(&storage); }
    std::optional<bool> boolean() const { return as<bool>() ? std::optional(*as<bool>()) : std::nullopt; }
    /// An integer or a real as a double.
    std::optional<double> number() const;
    const std::string* string() const { return as<std::string>(); }
    const AXElement* element() const { return as<AXElement>(); }
    const AXArray* array() const { return as<AXArray>(); }
    /// The code of an error entry.
    std::optional<AXErr> error() const { return as<AXErrorValue>() ? std::optional(as<AXErrorValue>()->code) : std::nullopt; }

    friend bool operator==(const AXValue&, const AXValue&) = default;
};

inline std::optional<double> AXValue::number() const {
    if (auto* whole = as<std::int64_t>()) return static_cast<double>(*whole);
    if (auto* real = as<double>()) return *real;
    return std::nullopt;
}

/// AXUIElementCopyAttributeValue: the code, and the value when it is 0.
struct AXResult {
    AXErr error = axError::success;
    std::optional<AXValue> value;
    friend bool operator==(const AXResult&, const AXResult&) = default;
};

/// AXUIElementCopyMultipleAttributeValues: the code, and the list when the
/// call gave one (an entry may be an AXErrorValue; the list may be short).
struct AXBatch {
    AXErr error = axError::success;
    std::optional<std::vector<AXValue>> values;
    friend bool operator==(const AXBatch&, const AXBatch&) = default;
};

struct AXBool {
    AXErr error = axError::success;
    bool value = false;
    friend bool operator==(const AXBool&, const AXBool&) = default;
};

struct AXNames {
    AXErr error = axError::success;
    std::optional<std::vector<std::string>> names;
    friend bool operator==(const AXNames&, const AXNames&) = default;
};

struct AXPid {
    AXErr error = axError::success;
    Pid pid = 0;
    friend bool operator==(const AXPid&, const AXPid&) = default;
};

/// _AXUIElementGetWindow: the code and the window number (0 = none).
struct AXWindow {
    AXErr error = axError::success;
    WindowNumber number = 0;
    friend bool operator==(const AXWindow&, const AXWindow&) = default;
};

}  // namespace kestrune
