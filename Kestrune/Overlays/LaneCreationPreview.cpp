/*
 * Builds the cue for adding a strip and maps the mouse into a view's coordinates during a drag. A
 * reader node publishes its bounds at layout, follow stores them with the panel they belong to,
 * and location combines them with the panel's frame and the mouse at the time of the call. follow
 * must therefore run after each layout, or location works from old bounds.
 */
#include "Kestrune/Overlays/LaneCreationPreview.hpp"

#include "Kestrune/Shell/PrimaryScreenHeight.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Panels/Panels.hpp"

#include <algorithm>

namespace kestrune {

namespace {

ViewNode laneCueHalf(const std::string& id, const ViewColor& accent) {
    ViewNode half;
    half.kind = ViewNode::Kind::spacer;
    half.id = id;
    half.minHeight = LaneCreationCue::lineHeight;
    half.fixedHeight = LaneCreationCue::lineHeight;
    ViewShape line;
    line.kind = ShapeKind::capsule;
    line.fill = accent;
    half.backgrounds.push_back(line);
    return half;
}

}  // namespace

ViewNode LaneCreationCue::build(const std::string& id, double width, const ViewColor& accent) {
    // Three children leave two gaps, so a width of 100 gives the text at most 100 - 12 = 88. Below
    // 12 the result is held at 0 rather than going negative.
    const double room = std::max(0.0, width - 2 * spacing);
    ViewNode label;
    label.kind = ViewNode::Kind::text;
    label.id = id + ".text";
    label.text = ViewText{{TextRun{text, textSize, FontWeight::semibold}}, room};

    ViewNode cue;
    cue.kind = ViewNode::Kind::hstack;
    cue.id = id;
    cue.spacing = spacing;
    cue.fixedWidth = std::max(0.0, width);
    cue.fixedHeight = height;
    cue.foreground = accent;
    cue.allowsHitTesting = false;
    cue.accessibility.label = "Release to add a strip";
    cue.accessibility.identifier = "lane-creation-allowed";
    cue.accessibility.childrenKept = false;
    cue.children.push_back(laneCueHalf(id + ".leading", accent));
    cue.children.push_back(std::move(label));
    cue.children.push_back(laneCueHalf(id + ".trailing", accent));
    return cue;
}

void LaneDragPointer::follow(const ViewPreferences& published, std::int64_t key, PanelId in) {
    const auto readers = published.find(LaneDragCoordinateReader::preferenceKey);
    if (readers != published.end()) {
        if (const auto found = readers->second.find(key); found != readers->second.end()) {
            view = found->second;
            panel = in;
            reader = key;
            return;
        }
    }
    readerLeft(key);
}

void LaneDragPointer::readerLeft(std::int64_t key) {
    // With readers 1 and 2 in turn, a late departure of 1 must not clear the frame that 2 has
    // published since.
    if (reader != key) return;
    view.reset();
    panel.reset();
}

std::optional<Point> LaneDragPointer::location(Panels& panels, Graphics& graphics, double primaryHeight) const {
    if (!view || !panel || !panels.isVisible(*panel)) return std::nullopt;
    const Rect frame = flipped(panels.frame(*panel), primaryHeight);
    const Point mouse = graphics.mouseLocationBottomLeft();
    // Everything is measured from the top here. With a primary height of 1000, a panel whose
    // top-left is (200, 300), a reader at (10, 20) in it and the mouse at (260, 600) from the
    // bottom, top is 400 and the answer (50, 80). It is not clipped, so a mouse outside the reader
    // gives negative or too large values.
    const double top = primaryHeight - mouse.y;
    return Point{mouse.x - frame.minX() - view->minX(), top - frame.minY() - view->minY()};
}

ViewNode LaneDragCoordinateReader::node(const std::string& id) const {
    ViewNode reader;
    reader.kind = ViewNode::Kind::spacer;
    reader.id = id;
    reader.fillsWidth = true;
    reader.fillsHeight = true;
    reader.allowsHitTesting = false;
    reader.accessibility.hidden = true;
    reader.publishesBounds = std::pair{std::string(preferenceKey), key};
    return reader;
}

}  // namespace kestrune
