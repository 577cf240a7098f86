#pragma once

// What a window drag in the program's own views shows where releasing would
// add a strip, and how those views read the pointer during such a drag.
// `LaneCreationCue` is the cue: an accent line across the drop place with
// "+ Add Strip" in its middle. `LaneDragCoordinateReader` is an invisible
// background node that publishes its frame in its panel; the embedding view
// hands what its layout published to its `LaneDragPointer`, which answers
// where the mouse is in the reader's coordinates (top-left, y downwards).
// Main thread.

#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

class Graphics;

struct LaneCreationCue {
    static constexpr const char* text = "+ Add Strip";
    static constexpr double height = 14;
    static constexpr double spacing = 6;
    static constexpr double lineHeight = 2;
    static constexpr double textSize = 10;

    /// The cue across a drop place `width` wide, in the accent colour. The
    /// two halves of the line share what the text leaves; with less room
    /// than the text they vanish and the text is cut at its tail. It takes
    /// no click or drop.
    static ViewNode build(const std::string& id, double width, const ViewColor& accent);
};

/// Where the embedding view reads the pointer: the reader that last
/// published its frame, in which panel, and where.
struct LaneDragPointer {
    /// The reader's frame in its panel's content (top-left); none while no
    /// reader is laid out.
    std::optional<Rect> view;
    std::optional<PanelId> panel;
    std::int64_t reader = 0;

    /// After a layout of `panel`'s tree: follows the reader `reader` when it
    /// published a frame; a reader gone from the tree lets go, but only when
    /// the pointer still names it.
    void follow(const ViewPreferences& published, std::int64_t reader, PanelId panel);
    /// The reader left (its panel closed, or its view went away).
    void readerLeft(std::int64_t reader);
    /// The mouse in the reader's coordinates; none while no reader is laid
    /// out or its panel is not shown. `primaryHeight` flips the mouse's
    /// bottom-left location and the panel's frame to top-left.
    std::optional<Point> location(Panels& panels, Graphics& graphics, double primaryHeight) const;
    friend bool operator==(const LaneDragPointer&, const LaneDragPointer&) = default;
};

struct LaneDragCoordinateReader {
    /// The preference key under which readers publish their frames.
    static constexpr const char* preferenceKey = "lane-drag-reader";
    /// Which reader this is, among those of one panel.
    std::int64_t key = 0;

    /// An empty node that fills what its parent gives it, lets every click
    /// through and publishes its frame.
    ViewNode node(const std::string& id) const;
};

}  // namespace kestrune
