/*
 * Turns the stored bytes into decoded names and leftover JSON texts, and those two maps back into
 * bytes. Reading checks the nesting before the parser sees the text, then puts each member into
 * one map or the other. Writing merges both maps into one sorted set of members and prints it
 * compactly.
 */
#include "KestruneRules/DesktopNaming/DesktopNamesDocument.hpp"

#include <nlohmann/json.hpp>

namespace kestrune {

namespace {

/// Whether brackets outside strings nest at most `limit` deep: the parsed
/// tree is torn down and written out recursively.
bool namesNestingWithin(std::string_view text, int limit) {
    // A stray closer can take the count below zero, but the parser then rejects the text at that
    // same closer.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With a limit of 2, "[[1]]" passes and "[[[1]]]" stops at its third bracket.
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

}  // namespace

DesktopNamesDocument DesktopNamesDocument::decode(std::string_view bytes) {
    DesktopNamesDocument out;
    nlohmann::json document;
    // Text nested too deeply leaves the document null, and a failed parse gives a discarded value
    // instead of throwing. Neither is an object, so one test below covers both.
    if (namesNestingWithin(bytes, deepestNesting)) document = nlohmann::json::parse(bytes, nullptr, false);
    if (!document.is_object()) {
        out.unreadable = true;
        return out;
    }
    for (const auto& [key, record] : document.items()) {
        if (auto name = DesktopName::decoded(record)) out.names.emplace(key, std::move(*name));
        else out.undecoded.emplace(key, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return out;
}

std::optional<std::string> DesktopNamesDocument::encode(const std::map<std::string, DesktopName>& names,
                                                        const std::map<std::string, std::string>& undecoded) {
    std::map<std::string, nlohmann::ordered_json> members;
    // Decoded names go in first, so the check below can skip an undecoded text whose key they
    // hold.
    for (const auto& [key, name] : names) members.emplace(key, name.encoded());
    for (const auto& [key, text] : undecoded) {
        if (members.contains(key)) continue;
        // A text that does not parse is left out, and the other members are still written.
        auto member = nlohmann::ordered_json::parse(text, nullptr, false);
        if (!member.is_discarded()) members.emplace(key, std::move(member));
    }
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    // The ordered document keeps insertion order, so the map's string order decides the output:
    // "10" comes before "9".
    for (auto& [key, member] : members) document[key] = std::move(member);
    try {
        // A byte that starts no character is written as U+FFFD rather than losing the write.
        return document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace kestrune
