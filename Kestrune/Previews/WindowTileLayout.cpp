/*
 * Works out a tile's layout from its size and flags: a label first claims its share of the width,
 * the remaining measures follow from what is left and from the height, and the kind is picked
 * last.
 */
#include "Kestrune/Previews/WindowTileLayout.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

double tileLength(double value) { return std::isfinite(value) ? std::max(0.0, value) : 0; }

}  // namespace

WindowTileLayout WindowTileLayout::make(const Input& input) {
    const double w = tileLength(input.width);
    const double h = tileLength(input.height);
    const double m = tileLength(input.labelWidth);
    WindowTileLayout layout;
    if (input.hasLabel) {
        layout.narrow = w < 140;
        layout.minTitleWidth = layout.narrow ? 40 : 32;
        layout.spacing = layout.narrow ? 2 : 8;
        layout.padding = layout.narrow ? 4 : 10;
        layout.labelPadding = layout.narrow ? 4 : 12;
        const double s = layout.spacing;
        const double badge = input.minimized ? s + 9 : 0;
        layout.inner = w - 2 * layout.padding;
        const double room = layout.inner - 2 * s - 2 - badge - layout.minTitleWidth;
        // The keycap wants the label plus its padding, at least 28, but may not exceed 44% of the
        // inner width or squeeze the least title. At 200 wide with a label of 58, that is min(130,
        // 79.2) against 70, so 70.
        layout.keycapWidth =
            std::min(std::max(std::min(room, 0.44 * layout.inner), 0.0), std::max(m + layout.labelPadding, 28.0));
        layout.contentWidth = w - layout.keycapWidth - (2 * s + 2);
        layout.roomy = layout.contentWidth >= 220 && h >= 32;
        layout.referenceHeight = 32;
        layout.rowShowsIcon =
            layout.minTitleWidth <= layout.contentWidth - 2 * layout.padding - 18 - s - badge;
        // At 100 wide the same label gets a keycap of 40.48, so its font is 24 * 36.48 / 58, about
        // 15.1. The floor of 1 prevents a division by zero.
        layout.keycapFontSize =
            24 * std::min(1.0, std::max(0.0, layout.keycapWidth - layout.labelPadding) / std::max(1.0, m));
        layout.keycapHeight = std::min(std::max(h - 8, 0.0), 32.0);
    } else {
        layout.inner = w - 2 * layout.padding;
        layout.contentWidth = w;
        layout.roomy = w >= 220 && h >= 32;
        layout.referenceHeight = layout.roomy ? 32 : 18;
    }
    layout.iconScale = std::min(h / 18, 1.0);
    layout.iconFrameHeight = std::min(h, 18.0);
    layout.rowVerticalPadding = std::min(std::max((h - layout.referenceHeight) / 2, 0.0), 6.0);
    layout.titleFontSize = h < 18 ? 11 : 13;
    layout.truncatesMiddle = layout.contentWidth < 140;

    // The tests run in order. With a fitted title in use `minIconTextW` is ignored, and the icon
    // stands alone only when that title is absent.
    if (w < input.minIconW) layout.kind = Kind::nothing;
    else if (input.usesFittedTitle ? !input.hasFittedTitle : w < input.minIconTextW) layout.kind = Kind::iconAlone;
    else if (input.topAligned && w < 140 && h >= 48) layout.kind = Kind::tall;
    else layout.kind = Kind::row;
    return layout;
}

}  // namespace kestrune
