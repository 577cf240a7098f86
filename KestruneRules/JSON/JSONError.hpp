#pragma once

// The error of every JSON decode or encode: what kind of failure, a short
// description, and where in the document it happened.

#include <string>
#include <string_view>

#include "KestruneRules/Support/Result.hpp"

namespace kestrune {

struct JSONError {
    enum class Kind {
        dataCorrupted,  // not JSON, not representable, out of range, malformed date or bytes
        keyNotFound,    // a required member is missing
        typeMismatch,   // a member holds the wrong JSON type
        invalidValue,   // encoding: a value that JSON cannot hold (NaN, infinity)
    };

    Kind kind = Kind::dataCorrupted;
    std::string description;
    /// Where the failure is, as a member/index path ("lanes[0].id"); empty for the
    /// document itself.
    std::string path;

    static JSONError dataCorrupted(std::string description) { return {Kind::dataCorrupted, std::move(description), {}}; }
    static JSONError keyNotFound(std::string_view key);
    static JSONError typeMismatch(std::string_view expected);
    static JSONError invalidValue(std::string description) { return {Kind::invalidValue, std::move(description), {}}; }

    /// The same error seen from the enclosing object (member `key`) or array (`index`).
    JSONError& inMember(std::string_view key);
    JSONError& atIndex(std::size_t index);

    /// "path: description", or the description alone at the top.
    std::string message() const;

    friend bool operator==(const JSONError&, const JSONError&) = default;
};

std::string_view toString(JSONError::Kind kind);

template <class T>
using JSONResult = Result<T, JSONError>;

}  // namespace kestrune
