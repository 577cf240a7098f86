#pragma once

// Geometry of the minimap's lane rows: one row per lane, stacked top to
// bottom (y grows downward). Row heights and spans, the boundaries between
// rows, where a vertically dragged tile lands, and how the other tiles slide
// aside while it is dragged.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace kestrune {

struct MinimapLanes {
    /// How far a drag must have moved vertically before a new lane is offered.
    static constexpr double creationIntent = 4;
    /// A caption's height.
    static constexpr double captionHeight = 14;
    /// The height of a new-lane band.
    static constexpr double previewHeight = 16;

    /// The vertical extent of one lane row, top-down from the strip's top.
    struct RowSpan {
        double minY = 0;
        double maxY = 0;
        /// The band of a named row's caption below it, [first, second).
        std::optional<std::pair<double, double>> caption;
        /// Where the row ends with its caption; the next row starts a gap
        /// below an unnamed row, at this end below a named one.
        double endY = 0;
        friend bool operator==(const RowSpan&, const RowSpan&) = default;
    };

    /// One lane row as drawn, handed to the drop decision.
    struct Row {
        struct Item {
            std::uint32_t id = 0;
            double centerX = 0;
            friend bool operator==(const Item&, const Item&) = default;
        };
        /// Top and bottom of the row's tiles.
        double minY = 0;
        double maxY = 0;
        /// Bottom of everything of the row, its caption included.
        double endY = 0;
        std::vector<Item> items;

        Row() = default;
        /// Without `endY`, the row ends at its tiles' bottom.
        Row(double minY, double maxY, std::optional<double> endY = std::nullopt, std::vector<Item> items = {})
            : minY(minY), maxY(maxY), endY(endY.value_or(maxY)), items(std::move(items)) {}
        friend bool operator==(const Row&, const Row&) = default;
    };

    /// Into row `row` at `slot` among its tiles, the dragged one not counted.
    struct Lane {
        std::int64_t row = 0;
        std::int64_t slot = 0;
        friend bool operator==(const Lane&, const Lane&) = default;
    };
    /// Into a new lane before row `beforeRow` (the row count: below the last).
    struct NewLane {
        std::int64_t beforeRow = 0;
        friend bool operator==(const NewLane&, const NewLane&) = default;
    };
    using Drop = std::variant<Lane, NewLane>;

    /// A tile's place: its row and its position in the row.
    struct Position {
        std::int64_t row = 0;
        std::int64_t position = 0;
        friend bool operator==(const Position&, const Position&) = default;
    };

    /// A new-lane band shown between rows; the rows at and after `beforeRow`
    /// are drawn moved down by its height.
    struct Preview {
        std::int64_t beforeRow = 0;
        double minY = 0;
        double height = previewHeight;

        /// At the boundary before `beforeRow`; none where there is none.
        static std::optional<Preview> init(std::int64_t beforeRow, std::span<const Row> rows);
        double shift(std::int64_t row) const { return row < beforeRow ? 0 : height; }
        friend bool operator==(const Preview&, const Preview&) = default;
    };

    /// One row height per lane cross size: `fullRow` scaled by the lane's
    /// share of `tileCross`, never below `minRow` (nor a non-number).
    static std::vector<double> rowHeights(std::span<const double> laneCrosses, double tileCross, double fullRow,
                                          double minRow);
    /// The rows' spans: each starts where the one before it left off; a
    /// named row takes a caption band a gap below it and a gap after that.
    static std::vector<RowSpan> rowSpans(std::span<const double> heights, double gap,
                                         const std::set<std::size_t>& namedRows);
    /// The panel's height: 40 collapsed, else the board and 54 for the header.
    static double panelHeight(double boardHeight, bool collapsed);
    /// The stored height fraction moved by the dragged distance in full rows;
    /// none before the drag has moved 4 points (or a non-number), and none
    /// for a full row that is not a positive number. Not clamped.
    static std::optional<double> heightDragFraction(double stored, double translation, double fullRow);
    /// Where a new lane before `beforeRow` would go: the first row's top, the
    /// last row's end, or midway between two rows; none outside 0 … count.
    static std::optional<double> boundaryY(std::int64_t beforeRow, std::span<const Row> rows);
    /// Where a tile dragged to `point` with vertical `translation` lands: a
    /// new lane at a boundary (or the offered band) once it moved 4 points,
    /// else the nearest row at the slot of the tiles left of the point. None
    /// when the pointer is more than the tolerance above or below the rows
    /// (or not a number).
    static std::optional<Drop> drop(double x, double y, std::span<const Row> rows, std::uint32_t draggedID,
                                    double verticalTranslation, const std::optional<Preview>& preview);
    /// The horizontal offset of the tile at (`row`, `position`) while the
    /// tile at `source` is dragged toward `drop`: tiles behind the source
    /// close its gap, tiles at or after the drop slot of their row open one.
    static double magneticShift(std::int64_t row, std::int64_t position, Position source,
                                const std::optional<Drop>& drop, double extent);
};

}  // namespace kestrune
