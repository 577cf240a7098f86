#pragma once

// One property-list value: what the user-defaults store holds under a key, and
// what the platform's property-list answers (preference domains, window-server
// dictionaries) are made of.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

class PlistValue;
using PlistData = std::vector<std::uint8_t>;
using PlistArray = std::vector<PlistValue>;
using PlistDictionary = std::map<std::string, PlistValue, std::less<>>;

/// A date (NSDate), to the whole second.
struct PlistDate {
    std::chrono::sys_seconds time{};
    friend bool operator==(const PlistDate&, const PlistDate&) = default;
};

class PlistValue {
public:
    /// Integers are signed unless built as unsigned 64-bit (Space ids such as
    /// "id64" use the whole range); the two never compare equal.
    using Storage = std::variant<bool, std::int64_t, std::uint64_t, double, std::string, PlistData, PlistDate,
                                 PlistArray, PlistDictionary>;

    PlistValue() : storage_(false) {}
    PlistValue(bool value) : storage_(value) {}
    PlistValue(int value) : storage_(std::int64_t{value}) {}
    PlistValue(std::int64_t value) : storage_(value) {}
    PlistValue(std::uint64_t value) : storage_(value) {}
    PlistValue(double value) : storage_(value) {}
    PlistValue(const char* value) : storage_(std::string(value)) {}
    PlistValue(std::string value) : storage_(std::move(value)) {}
    PlistValue(PlistData value) : shared_(share(std::move(value))) {}
    PlistValue(PlistDate value) : storage_(value) {}
    PlistValue(PlistArray value) : shared_(share(std::move(value))) {}
    PlistValue(PlistDictionary value) : shared_(share(std::move(value))) {}

    const Storage& storage() const { return shared_ ? *shared_ : storage_; }
    /// The content moved out, to keep a large answer without copying it; a
    /// content other copies of the value still share is copied.
    Storage take() &&;

    const bool* asBool() const { return std::get_if<bool>(&storage()); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&storage()); }
    const std::uint64_t* asUnsigned() const { return std::get_if<std::uint64_t>(&storage()); }
    const double* asReal() const { return std::get_if<double>(&storage()); }
    const std::string* asString() const { return std::get_if<std::string>(&storage()); }
    const PlistData* asData() const { return std::get_if<PlistData>(&storage()); }
    const PlistDate* asDate() const { return std::get_if<PlistDate>(&storage()); }
    const PlistArray* asArray() const { return std::get_if<PlistArray>(&storage()); }
    const PlistDictionary* asDictionary() const { return std::get_if<PlistDictionary>(&storage()); }

    /// The Boolean reading the platform gives any object: numbers are true when
    /// not zero; strings "yes"/"true" (any case) or a non-zero leading integer.
    bool boolReading() const;
    /// An integer when the value converts to one exactly: an integer (signed,
    /// or unsigned within the signed range), a whole finite real in range, or a
    /// string holding a decimal integer.
    std::optional<std::int64_t> integerReading() const;
    /// The same for an unsigned 64-bit reading: an unsigned integer, a signed
    /// one not below zero, a whole finite real in range, or a decimal string.
    std::optional<std::uint64_t> unsignedReading() const;

    friend bool operator==(const PlistValue& a, const PlistValue& b) {
        return (a.shared_ && a.shared_ == b.shared_) || a.storage() == b.storage();
    }

private:
    template <class Content>
    static std::shared_ptr<const Storage> share(Content&& content) {
        return std::make_shared<Storage>(std::forward<Content>(content));
    }

    /// Scalars, dates and texts, held in place.
    Storage storage_;
    /// Data, arrays and dictionaries: made once and never changed, so the
    /// copies of a value share them (a stored payload and the store's record
    /// of it are one block of bytes).
    std::shared_ptr<const Storage> shared_;
};

}  // namespace kestrune
