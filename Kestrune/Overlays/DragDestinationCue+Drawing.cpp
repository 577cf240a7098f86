/*
 * Draws the drag cue on a border panel in one of two forms: a coloured ring with a centred label,
 * or a resize handle made of a line and a grip. draw() and its helpers only record geometry,
 * colours and the holding panel in label, line and bar, then ask that panel to redraw. drawOver()
 * later paints the records that name the panel it is called for. Records use bottom-left
 * coordinates and are flipped only when painted.
 */
#include "Kestrune/Overlays/DragDestinationCue.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/BorderPanel.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/RoundedRectPath.hpp"
#include "Kestrune/Views/TextSystem.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr SRGBColor cueClear{0, 0, 0, 0};
constexpr SRGBColor cueWhite{1, 1, 1, 1};
constexpr SRGBColor cueBlack{0, 0, 0, 1};
/// The system grey of a handle at its size limit.
constexpr SRGBColor cueGrey{142.0 / 255.0, 142.0 / 255.0, 147.0 / 255.0, 1};

// The settings are read again at each call, so a changed border colour is picked up by the next
// draw.
SRGBColor borderColorNow(ProcessContext& context) {
    return Settings(context.sharedConfigStore(), context.host().defaults().userDefaults().standard()).borderColor();
}

/// A rectangle of a view `height` points high, between bottom-left and top-left.
Rect flippedIn(const Rect& rect, double height) {
    // In a view 100 high, a rectangle at y 10 and 20 high moves to y 70. Applying it twice gives
    // the rectangle back, so it serves both directions.
    return Rect{rect.origin.x, height - rect.origin.y - rect.size.height, rect.size.width, rect.size.height};
}

void sourceOf(cairo_t* cr, const SRGBColor& color, double opacity = 1) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * opacity);
}

// Paints shadow, fill and stroke into a group first and applies the layer's opacity once to the
// result. Applied to each part, a 0.7 opacity would let the overlapping parts show through one
// another.
void drawLayer(cairo_t* cr, const DragDestinationCue::Layer& layer, double height) {
    if (!layer.path) return;
    cairo_save(cr);
    const Rect frame = flippedIn(layer.frame, height);
    cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    cairo_clip(cr);
    cairo_push_group(cr);
    // The path is flipped by the panel's height, not the layer's own. This relies on the layer's
    // frame covering the whole panel, as the frames set in drawHandle do.
    const Rect path = flippedIn(*layer.path, height).offsetBy(frame.origin.x, frame.origin.y);
    if (layer.shadowOpacity > 0) {
        // No blur here: a soft rim of the shadow's radius around the shape.
        roundedRectPath(cr, path.offsetBy(layer.shadowOffset.width, -layer.shadowOffset.height), layer.cornerRadius);
        sourceOf(cr, layer.shadowColor, layer.shadowOpacity * 0.5);
        // A stroke is centred on its outline, so twice the radius puts one full radius outside the
        // shape: 1.5 points for a width of 3.
        cairo_set_line_width(cr, layer.shadowRadius * 2);
        cairo_stroke(cr);
    }
    roundedRectPath(cr, path, layer.cornerRadius);
    if (layer.fill) {
        sourceOf(cr, *layer.fill);
        cairo_fill_preserve(cr);
    }
    if (layer.stroke && layer.lineWidth > 0) {
        sourceOf(cr, *layer.stroke);
        cairo_set_line_width(cr, layer.lineWidth);
        cairo_stroke_preserve(cr);
    }
    // Cairo's path is not part of the state that save and restore handle, so the preserved outline
    // would otherwise leak into the next drawing.
    cairo_new_path(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, std::clamp(layer.opacity, 0.0, 1.0));
    cairo_restore(cr);
}

}  // namespace

// Picks black or white text by the border's weighted brightness. Pure green gives 0.587 and so
// white text, yellow gives 0.886 and so black. A colour with a non-finite part counts as dark and
// gets white.
SRGBColor DragDestinationCue::labelTextColor(const SRGBColor& border) {
    const bool expressible = std::isfinite(border.red) && std::isfinite(border.green) && std::isfinite(border.blue);
    const double luminance =
        expressible ? 0.299 * border.red + 0.587 * border.green + 0.114 * border.blue : 0.0;
    return luminance > 0.6 ? cueBlack : cueWhite;
}

void DragDestinationCue::draw(std::string_view text, PanelId id, Size size) {
    BorderPanel* target = borderPanel(id);
    if (!target) return;
    const Rect ring{outset, outset, size.width, size.height};
    // A set handle wins over the label: the text is then ignored.
    if (handle) {
        drawHandle(*target, ring, size);
        return;
    }
    target->ring().render(borderColorNow(context_), 4, 10, ring);
    // Measuring and placing the text is skipped while the label already sits on this panel with
    // the same text and size; the ring is rendered each time.
    const bool laidOut = label.superview == std::optional<PanelId>(id) && shownText && *shownText == text &&
                         shownFrame && shownFrame->size == size;
    if (!laidOut) layoutLabel(text, *target);
}

void DragDestinationCue::layoutLabel(std::string_view text, BorderPanel& target) {
    if (text.empty()) {
        removeLabel();
        return;
    }
    const SRGBColor border = borderColorNow(context_);
    label.background = border;
    label.textColor = labelTextColor(border);
    // These fixed traits are set only while the label is on no panel; colours, text and frame are
    // set at each layout.
    if (!label.superview) {
        label.drawsBackground = true;
        label.cornerRadius = 8;
        label.masksToBounds = true;
    }
    // Must come before the new holder is recorded, or the old panel would not be asked to redraw
    // and would keep showing the label.
    if (label.superview && *label.superview != target.id()) removeLabel();
    label.superview = target.id();

    ViewText runs;
    runs.centredLines = true;
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
        runs.runs.push_back(TextRun{std::string(text), textSize, FontWeight::semibold});
    } else {
        runs.runs.push_back(TextRun{std::string(text.substr(0, newline)), titleSize, FontWeight::bold});
        // The second run starts at the newline itself, which keeps the line break: "Left\nHalf"
        // becomes "Left" in the title style and "\nHalf" in the smaller one. Later newlines stay
        // in the second run.
        runs.runs.push_back(TextRun{std::string(text.substr(newline)), textSize, FontWeight::semibold});
    }
    label.text = std::move(runs);
    const TextMetrics fitted = context_.textSystem().measure(label.text);
    const Size bounds = target.ring().bounds();
    // Leaves 10 points at each side of the text and 4 above and below. Text of 80 by 16 gives a
    // 100 by 24 label, placed at (100, 88) in bounds of 300 by 200.
    const Size labelSize{fitted.width + 20, fitted.height + 8};
    label.frame = Rect{(bounds.width - labelSize.width) / 2, (bounds.height - labelSize.height) / 2, labelSize.width,
                       labelSize.height};
    target.redraw();
}

// Turns the handle's state into the line and bar records. The handle must be set, since it is
// dereferenced unchecked; draw() tests it first.
void DragDestinationCue::drawHandle(BorderPanel& target, const Rect& ring, Size size) {
    removeLabel();
    // A clear ring of zero width replaces any border left from the ring form.
    target.ring().render(cueClear, 0, 0, ring);
    const Handle& asked = *handle;
    const bool contrast = context_.host().workspace().accessibilityDisplayShouldIncreaseContrast();
    const bool limit = asked.state == ResizeHandle::State::limit;
    const SRGBColor color = limit ? cueGrey : cueWhite;
    const ResizeHandle::Metrics metrics = ResizeHandle::metrics(asked.state, asked.leading, asked.gap, 10, contrast);
    const double width = size.width, height = size.height;
    // The shape alone decides the direction: 12 by 600 is vertical, while a square counts as
    // horizontal.
    const bool vertical = width < height;
    const double lineWidth = metrics.lineWidth, gripWidth = metrics.gripWidth;
    // The offset is added to x but subtracted from y. As y runs upwards here, a positive offset
    // moves the line right or down.
    const Rect lineRect = vertical
                              ? Rect{ring.midX() + metrics.lineOffset - lineWidth / 2, ring.minY(), lineWidth, height}
                              : Rect{ring.minX(), ring.midY() - metrics.lineOffset - lineWidth / 2, width, lineWidth};
    const double longest = asked.state == ResizeHandle::State::hover ? 44.0 : 56.0;
    // Keeps 8 points free at both ends. In the hover state a long side of 300 gives the full 44,
    // one of 50 gives 34, and one of 10 gives 0.
    const double length = std::max(0.0, std::min(std::max(width, height) - 16, longest));
    const Rect grip = vertical ? Rect{ring.midX() - gripWidth / 2, ring.midY() - length / 2, gripWidth, length}
                               : Rect{ring.midX() - length / 2, ring.midY() - gripWidth / 2, length, gripWidth};

    const Rect bounds{Point{}, target.ring().bounds()};
    // Sets what both layers share. The superlayer recorded here is what drawOver matches, so a
    // layer without it is not painted.
    const auto shadowed = [&](Layer& layer) {
        layer.superlayer = target.id();
        layer.frame = bounds;
        layer.shadowColor = cueBlack;
        layer.shadowOpacity = metrics.halo ? 0.45 : 0;
        layer.shadowRadius = 1.5;
        layer.shadowOffset = Size{};
    };
    shadowed(line);
    line.path = lineRect;
    line.cornerRadius = metrics.lineWidth / 2;
    line.fill = color;
    // The line record lives on between draws, so its unused stroke is cleared explicitly.
    line.stroke.reset();
    line.lineWidth = 0;
    // Only a hovered handle without increased contrast gets the fainter line.
    line.opacity = asked.state != ResizeHandle::State::hover || contrast ? 1.0 : 0.7;

    shadowed(bar);
    // With no grip width the bar stays attached but has no path, and drawLayer then skips it.
    bar.path = metrics.gripWidth > 0 ? std::optional<Rect>(grip) : std::nullopt;
    bar.cornerRadius = metrics.gripWidth / 2;
    // At its size limit the grip looks hollow, a grey rim around a translucent dark fill;
    // otherwise it is solid white with a dark rim.
    if (limit) {
        bar.fill = SRGBColor{0, 0, 0, 0.45};
        bar.stroke = color;
    } else {
        bar.fill = color;
        bar.stroke = SRGBColor{0, 0, 0, contrast ? 0.9 : 0.55};
    }
    bar.lineWidth = metrics.rim;
    bar.opacity = 1;
    target.redraw();
}

// Detaches the line and the bar from their panels but keeps their geometry. A holder that no
// longer exists needs no redraw, yet the record is still cleared.
void DragDestinationCue::removeLayers() {
    for (Layer* layer : {&line, &bar}) {
        if (!layer->superlayer) continue;
        if (BorderPanel* holder = borderPanel(*layer->superlayer)) holder->redraw();
        layer->superlayer.reset();
    }
}

// Clears only the holder, which is enough to stop drawOver from painting the label. It does
// nothing for a detached label, so callers need not check.
void DragDestinationCue::removeLabel() {
    if (!label.superview) return;
    if (BorderPanel* holder = borderPanel(*label.superview)) holder->redraw();
    label.superview.reset();
}

void DragDestinationCue::drawOver(cairo_t* cr, PanelId id) const {
    BorderPanel* target = borderPanel(id);
    if (!target) return;
    const double height = target->ring().bounds().height;
    if (label.superview == std::optional<PanelId>(id)) {
        const Rect frame = flippedIn(label.frame, height);
        cairo_save(cr);
        // The clip stays in force until the restore, so text is cut at the rounded corners too.
        if (label.masksToBounds) {
            roundedRectPath(cr, frame, label.cornerRadius);
            cairo_clip(cr);
        }
        if (label.drawsBackground) {
            roundedRectPath(cr, frame, label.cornerRadius);
            sourceOf(cr, label.background);
            cairo_fill(cr);
        }
        const TextSystem& text = context_.textSystem();
        // Measured with the same text system as at layout, so the text lands in the middle of the
        // margins added there.
        const TextMetrics fitted = text.measure(label.text);
        text.draw(cr, label.text, frame.origin.x + (frame.size.width - fitted.width) / 2,
                  frame.origin.y + (frame.size.height - fitted.height) / 2, label.textColor);
        cairo_restore(cr);
    }
    // The line comes first so that the grip lies on top of it.
    for (const Layer* layer : {&line, &bar})
        if (layer->superlayer == std::optional<PanelId>(id)) drawLayer(cr, *layer, height);
}

}  // namespace kestrune
