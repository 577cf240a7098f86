/*
 * One fixed table backs the menu list, the check of a stored name and the label lookup, so a
 * symbol is added or removed in one place. An unknown name is never an error: it falls back to the
 * default symbol or its label.
 */
#include "KestruneRules/SmartStrips/SmartStripIcon.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kestrune {

namespace {

// The row order is the order choices() returns. The first row has to stay the one for defaultName,
// because label() falls back to row 0 while resolved() falls back to defaultName.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> icons{{
    {"sparkles", "Sparkles"},
    {"bolt", "Bolt"},
    {"terminal", "Terminal"},
    {"hammer", "Hammer"},
    {"wrench.and.screwdriver", "Wrench and Screwdriver"},
    {"curlybraces", "Curly Braces"},
    {"folder", "Folder"},
    {"doc.text", "Document"},
    {"books.vertical", "Books"},
    {"globe", "Globe"},
    {"safari", "Safari"},
    {"message", "Message"},
    {"bubble.left.and.bubble.right", "Speech Bubbles"},
    {"envelope", "Envelope"},
    {"phone", "Phone"},
    {"person.2", "Two People"},
    {"calendar", "Calendar"},
    {"checklist", "Checklist"},
    {"pencil", "Pencil"},
    {"paintbrush", "Paintbrush"},
    {"music.note", "Music Note"},
    {"note.text", "Note"},
    {"play.rectangle", "Video"},
    {"star", "Star"},
}};

}  // namespace

const std::vector<std::string>& SmartStripIcon::choices() {
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, label] : icons) out.emplace_back(name);
        return out;
    }();
    return names;
}

std::string SmartStripIcon::resolved(const std::optional<std::string>& name) {
    if (name && std::find(choices().begin(), choices().end(), *name) != choices().end()) return *name;
    return std::string(defaultName);
}

std::string SmartStripIcon::label(std::string_view name) {
    for (const auto& [symbol, label] : icons) {
        if (symbol == name) return std::string(label);
    }
    return std::string(icons[0].second);
}

}  // namespace kestrune
