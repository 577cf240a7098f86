#include "Kestrune/Views/ViewSymbols.hpp"

#include <algorithm>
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
        // The status item's badges: a warning, and paused (two bars; the font has no pause sign).
        {"exclamationmark.triangle.fill", "\u26A0"}, {"pause.circle.fill", "\u2016"},
        // The switcher's field, size toggle, desktop markers and empty state.
        {"magnifyingglass", "\u2315"},   {"arrow.up.right", "\u2197"},
        {"arrow.down.right.and.arrow.up.left", "\u21F2"},
        {"smallcircle.filled.circle", "\u25CE"}, {"largecircle.fill.circle", "\u2B24"}, {"circle", "\u25CB"},
        {"macwindow.on.rectangle", "\u2750"},
        // A window card's minimized mark; a preview's "last seen" badge (a dial).
        {"minus.circle.fill", "\u2296"}, {"clock", "\u25F7"},
        // The keyboard pane's add and remove buttons.
        {"plus.circle", "\u2295"}, {"xmark.circle.fill", "\u2297"},
        // The rules pane's application chooser and a title pattern's validity mark.
        {"arrowtriangle.down.circle", "\u25BE"}, {"checkmark.circle", "\u2714"},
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

std::shared_ptr<const DrawnImage> image(const std::string& name, double pointSize, FontWeight weight) {
    ViewNode node;
    node.symbol = name;
    node.symbolSize = pointSize;
    node.symbolWeight = weight;
    const ViewText shown = text(node);
    const bool inTable = glyph(name).has_value();
    const ViewColor ink{0, 0, 0, 1};
    // A glyph fills the square by its ink, as a symbol's artwork does; the
    // stand-in letter sits in its rounded square at the size asked.
    return DrawnImage::make(Size{pointSize, pointSize}, false, true, name,
                            [shown, inTable, ink](GraphicsContext& context, const Rect& destination) {
                                ViewText drawn = shown;
                                if (inTable) {
                                    const Rect inked = context.textSystem().inkBounds(shown);
                                    if (inked.size.width > 0 && inked.size.height > 0)
                                        drawn.runs.front().size *= std::min(destination.size.width / inked.size.width,
                                                                            destination.size.height / inked.size.height);
                                }
                                const TextMetrics metrics = context.measure(drawn);
                                const Rect inked = context.textSystem().inkBounds(drawn);
                                Point origin{destination.midX() - metrics.width / 2, destination.midY() - metrics.height / 2};
                                if (inTable && inked.size.width > 0 && inked.size.height > 0)
                                    origin = {destination.midX() - inked.size.width / 2 - inked.origin.x,
                                              destination.midY() - inked.size.height / 2 -
                                                  (metrics.height - inked.origin.y - inked.size.height)};
                                if (!inTable) {
                                    const double side = std::max(metrics.width, metrics.height);
                                    context.strokeRoundedRect({destination.midX() - side / 2,
                                                               destination.midY() - side / 2, side, side},
                                                              side / 4, 1, ink);
                                }
                                context.drawText(drawn, origin, ink);
                                return true;
                            });
}

}  // namespace kestrune::ViewSymbols
