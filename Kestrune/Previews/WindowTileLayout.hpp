#pragma once

// The arithmetic of a window tile, apart from its view: which layout a tile
// of a given size takes (nothing, the icon alone, the tall layout or the
// row), and the row's widths, paddings and font sizes. Pure.

namespace kestrune {

struct WindowTileLayout {
    enum class Kind { nothing, iconAlone, tall, row };

    struct Input {
        double width = 0;
        double height = 0;
        /// The tile carries a jump label.
        bool hasLabel = false;
        /// The label's width in the monospaced 24-point semibold font,
        /// rounded up to a whole point.
        double labelWidth = 0;
        bool minimized = false;
        bool topAligned = false;
        double minIconTextW = 0;
        double minIconW = 0;
        bool usesFittedTitle = false;
        bool hasFittedTitle = false;
    };

    Kind kind = Kind::nothing;
    /// With a label: the tile is narrower than 140 points.
    bool narrow = false;
    /// The least title width R, the row's spacing S, its horizontal padding
    /// P and the keycap's padding L.
    double minTitleWidth = 32;
    double spacing = 8;
    double padding = 10;
    double labelPadding = 0;
    /// The width inside the padding (with a label).
    double inner = 0;
    /// The keycap's width LW (0 without a label).
    double keycapWidth = 0;
    /// The width the content has beside the keycap, K.
    double contentWidth = 0;
    bool roomy = false;
    /// The vertical reference height J.
    double referenceHeight = 18;
    /// The icon stands in the row.
    bool rowShowsIcon = true;
    /// The icon scaled about its centre, in a frame this high.
    double iconScale = 1;
    double iconFrameHeight = 18;
    /// The row's vertical padding.
    double rowVerticalPadding = 0;
    double titleFontSize = 13;
    /// The title is cut in the middle rather than at the tail.
    bool truncatesMiddle = false;
    /// The keycap's font size and frame height.
    double keycapFontSize = 24;
    double keycapHeight = 0;

    static WindowTileLayout make(const Input& input);
    friend bool operator==(const WindowTileLayout&, const WindowTileLayout&) = default;
};

}  // namespace kestrune
