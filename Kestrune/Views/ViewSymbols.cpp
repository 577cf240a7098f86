#include "Kestrune/Views/ViewSymbols.hpp"

#include <cctype>
#include <map>

namespace kestrune::ViewSymbols {

std::optional<std::string> glyph(const std::string& name) {
    static const std::map<std::string, std::string> table{
        {"xmark", "\u2715"},          {"checkmark", "\u2713"},  {"plus", "+"},         {"minus", "\u2212"},
        {"chevron.right", "\u203A"}, {"chevron.left", "\u2039"}, {"command", "\u2318"}, {"option", "\u2325"},
        {"shift", "\u21E7"},         {"control", "\u2303"},
        {"chevron.up", "\u02C4"},    {"chevron.down", "\u02C5"}, {"pin.fill", "\u25C9"},  {"pin.slash", "\u25CB"},
        {"arrow.up.left.and.arrow.down.right", "\u2922"},      {"macwindow", "\u25A2"},
        // The platform's chain link is not here: two joined loops stand in.
        {"link", "\u221E"},
        // The desktop card's name and close controls.
        {"sparkles", "\u2726"},      {"pencil", "\u270E"},       {"wand.and.stars", "\u2727"},
        {"eraser", "\u232B"},        {"rectangle.stack.badge.minus", "\u229F"},
    };
    const auto found = table.find(name);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

ViewText text(const ViewNode& node) {
    std::string shown = glyph(node.symbol).value_or("");
    if (shown.empty() && !node.symbol.empty())
        shown = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(node.symbol.front()))));
    return ViewText{{TextRun{shown, node.symbolSize, node.symbolWeight}}, std::nullopt};
}

}  // namespace kestrune::ViewSymbols
