/*
 * Builds the path strings that say where in a scenario document a value sits, each call adding one
 * step to its parent's path.
 */
#include "Sim/Scenario/JSONPath.hpp"

#include "Sim/World/LineText.hpp"

namespace kestrune::sim {

namespace {

// ASCII letters, digits and underscores, with no leading digit: "size" passes, "$data" and "2x" do
// not.
bool isPlainName(std::string_view key) {
    if (key.empty() || (key.front() >= '0' && key.front() <= '9')) return false;
    for (char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

std::string memberPath(std::string_view parent, std::string_view key) {
    if (isPlainName(key)) return std::string(parent) + "." + std::string(key);
    return std::string(parent) + "[" + quotedText(key) + "]";
}

std::string indexPath(std::string_view parent, std::size_t index) {
    return std::string(parent) + "[" + std::to_string(index) + "]";
}

}  // namespace kestrune::sim
