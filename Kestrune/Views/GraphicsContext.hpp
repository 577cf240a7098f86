#pragma once

// Imperative drawing, y up (NSGraphicsContext with its bezier paths and
// attributed strings), for views that draw themselves rather than build a
// tree: the status item's button, its glyph and badge. Points; text through
// the one TextSystem. Two forms: a Cairo one over the `cairo_t` a
// PanelContentHost hands its draw function (user space in points from the
// top-left corner), and a recording one whose drawing is a list of values
// for tests. Main thread.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Workspace/Image.hpp"

#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace kestrune {

struct DrawnImage;

class GraphicsContext {
public:
    explicit GraphicsContext(const TextSystem& text) : text_(text) {}
    virtual ~GraphicsContext() = default;
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    const TextSystem& textSystem() const { return text_; }
    /// NSAttributedString.size(): the text's line box.
    TextMetrics measure(const ViewText& text) const { return text_.measure(text); }

    /// NSGraphicsContext.saveGraphicsState / restoreGraphicsState.
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double x, double y) = 0;
    virtual void scale(double x, double y) = 0;
    /// What is drawn from here to `endLayer` shows at this opacity as one.
    virtual void beginLayer(double alpha) = 0;
    virtual void endLayer() = 0;
    virtual void fillRect(const Rect& rect, const ViewColor& colour) = 0;
    virtual void fillRoundedRect(const Rect& rect, double radius, const ViewColor& colour) = 0;
    /// A `dash` of lengths on and off (none: a solid line) from `dashPhase`,
    /// as NSBezierPath.setLineDash(_:count:phase:).
    virtual void strokeRoundedRect(const Rect& rect, double radius, double lineWidth, const ViewColor& colour,
                                   const std::vector<double>& dash = {}, double dashPhase = 0) = 0;
    /// NSAttributedString.draw(at:): the text's line box with its
    /// bottom-left corner at `origin`.
    virtual void drawText(const ViewText& text, Point origin, const ViewColor& colour) = 0;
    /// NSImage.draw(in:): the image's handler draws it scaled into `rect`,
    /// at `alpha`; a template image with a `tint` shows as that colour
    /// through what it draws (the menu bar's tinting).
    virtual void drawImage(const DrawnImage& image, const Rect& rect, double alpha = 1,
                           const std::optional<ViewColor>& tint = std::nullopt) = 0;
    /// NSImage.draw(in:operation:fraction:) of a bitmap: its pixels scaled
    /// into `rect`, smoothed, source-over at `alpha`; nothing without pixels.
    virtual void drawBitmap(const Image& image, const Rect& rect, double alpha = 1) = 0;

private:
    const TextSystem& text_;
};

/// Draws with Cairo into `cr`, whose user space is in points from the
/// top-left corner of a canvas `height` points tall; leaves `cr` as it was.
class CairoGraphicsContext final : public GraphicsContext {
public:
    CairoGraphicsContext(cairo_t* cr, double height, const TextSystem& text);
    ~CairoGraphicsContext() override;

    void save() override;
    void restore() override;
    void translate(double x, double y) override;
    void scale(double x, double y) override;
    void beginLayer(double alpha) override;
    void endLayer() override;
    void fillRect(const Rect& rect, const ViewColor& colour) override;
    void fillRoundedRect(const Rect& rect, double radius, const ViewColor& colour) override;
    void strokeRoundedRect(const Rect& rect, double radius, double lineWidth, const ViewColor& colour,
                           const std::vector<double>& dash = {}, double dashPhase = 0) override;
    void drawText(const ViewText& text, Point origin, const ViewColor& colour) override;
    void drawImage(const DrawnImage& image, const Rect& rect, double alpha = 1,
                   const std::optional<ViewColor>& tint = std::nullopt) override;
    void drawBitmap(const Image& image, const Rect& rect, double alpha = 1) override;

private:
    cairo_t* cr_;
    std::vector<double> layers_;
};

/// Keeps what is drawn as values, in order, transforms applied to nothing:
/// what a test reads. An image is one entry, its handler not run.
class RecordingGraphicsContext final : public GraphicsContext {
public:
    struct Entry {
        enum class Kind { save, restore, translate, scale, beginLayer, endLayer, fillRect, fillRoundedRect,
                          strokeRoundedRect, text, image, bitmap };
        Kind kind = Kind::save;
        Rect rect;
        /// A translation or scale (x, y), a text's origin.
        Point point;
        /// A radius, line width or layer opacity, an image's alpha.
        double value = 0;
        std::optional<ViewColor> colour;
        std::optional<ViewText> text;
        /// An image's accessibility description, and whether it is a template;
        /// a bitmap's size in pixels as "W×H".
        std::string image;
        bool isTemplate = false;
        /// A stroke's dash (lengths on and off) and its phase.
        std::vector<double> dash = {};
        double dashPhase = 0;
        friend bool operator==(const Entry&, const Entry&) = default;
        static Entry of(Kind kind) {
            Entry entry;
            entry.kind = kind;
            return entry;
        }
    };
    using GraphicsContext::GraphicsContext;

    void save() override { add(Entry::of(Entry::Kind::save)); }
    void restore() override { add(Entry::of(Entry::Kind::restore)); }
    void translate(double x, double y) override;
    void scale(double x, double y) override;
    void beginLayer(double alpha) override;
    void endLayer() override { add(Entry::of(Entry::Kind::endLayer)); }
    void fillRect(const Rect& rect, const ViewColor& colour) override;
    void fillRoundedRect(const Rect& rect, double radius, const ViewColor& colour) override;
    void strokeRoundedRect(const Rect& rect, double radius, double lineWidth, const ViewColor& colour,
                           const std::vector<double>& dash = {}, double dashPhase = 0) override;
    void drawText(const ViewText& text, Point origin, const ViewColor& colour) override;
    void drawImage(const DrawnImage& image, const Rect& rect, double alpha = 1,
                   const std::optional<ViewColor>& tint = std::nullopt) override;
    void drawBitmap(const Image& image, const Rect& rect, double alpha = 1) override;

    const std::vector<Entry>& entries() const { return entries_; }
    /// The texts drawn, in order.
    std::vector<Entry> texts() const;

private:
    void add(Entry entry) { entries_.push_back(std::move(entry)); }
    std::vector<Entry> entries_;
};

}  // namespace kestrune
