/*
 * Creates errors with an empty path and lengthens that path from the inside out. The level nearest
 * the failure must add its step first and the enclosing levels after it, because inMember and
 * atIndex both insert at the front.
 */
#include "KestruneRules/JSON/JSONError.hpp"

namespace kestrune {

JSONError JSONError::keyNotFound(std::string_view key) {
    std::string text = "no value for key \"";
    text += key;
    text += '"';
    return {Kind::keyNotFound, std::move(text), {}};
}

JSONError JSONError::typeMismatch(std::string_view expected) {
    std::string text = "expected ";
    text += expected;
    return {Kind::typeMismatch, std::move(text), {}};
}

// From an empty path, inMember("id"), atIndex(0) and inMember("lanes") give "id", "[0].id" and
// "lanes[0].id" in turn.
JSONError& JSONError::inMember(std::string_view key) {
    std::string prefix(key);
    // An index step follows its key directly, so a path starting with a bracket gets no dot.
    if (!path.empty() && path.front() != '[') prefix += '.';
    path.insert(0, prefix);
    return *this;
}

JSONError& JSONError::atIndex(std::size_t index) {
    std::string prefix(1, '[');
    prefix.append(std::to_string(index));
    prefix.push_back(']');
    if (!path.empty() && path.front() != '[') prefix += '.';
    path.insert(0, prefix);
    return *this;
}

std::string JSONError::message() const {
    if (path.empty()) return description;
    return path + ": " + description;
}

std::string_view toString(JSONError::Kind kind) {
    switch (kind) {
        case JSONError::Kind::dataCorrupted: return "dataCorrupted";
        case JSONError::Kind::keyNotFound: return "keyNotFound";
        case JSONError::Kind::typeMismatch: return "typeMismatch";
        case JSONError::Kind::invalidValue: return "invalidValue";
    }
    // Reached only by a value outside the enum.
    return "dataCorrupted";
}

}  // namespace kestrune
