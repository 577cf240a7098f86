/*
 * Draws the two-letter monogram of the status item and places a badge where its small letter would
 * stand. To find that place, the small letter is drawn alone into a bitmap, the extent of its ink
 * becomes a square, and the square is cached per glyph size. Layout then picks the full monogram
 * or the capital alone, moves the square to where the glyph is shown, and flips it if the button's
 * y axis points down. Drawing and measuring share one glyph layout, which keeps the badge aligned
 * with the letter it replaces.
 */
#include "Kestrune/MenuBar/MenuBarController.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace kestrune {

namespace {

// Bitmap pixels per point, used both to scale the drawing up and to turn pixel positions back into
// points, so badge edges resolve to a quarter point.
constexpr double badgeBitmapScale = 4;
constexpr const char* monogramCapital = "K";
constexpr const char* monogramSmall = "s";

ViewText monogramText(TextRun font, const char* letter) {
    font.text = letter;
    return ViewText{{std::move(font)}, std::nullopt};
}

/// The glyph image of the badge's measure: the small letter alone, in black.
DrawnImage smallLetterImage(double width, double height) {
    // The colour has to be opaque but is otherwise irrelevant here, since the measurement reads
    // nothing but alpha.
    return DrawnImage{Size{width, height}, false, false, "Kestrune", [](GraphicsContext& context, const Rect& rect) {
                          return MenuBarController::drawGlyph(context, rect, ViewColor{0, 0, 0, 1}, false, true);
                      }};
}

}  // namespace

TextRun MenuBarController::roundedFont(double size, FontWeight weight) {
    TextRun run;
    run.size = size;
    run.weight = weight;
    run.design = TextDesign::rounded;
    return run;
}

MenuBarController::GlyphLayout MenuBarController::glyphLayout(const TextSystem& text, const Rect& rect) {
    GlyphLayout layout;
    const double height = rect.size.height;
    layout.capitalFont = roundedFont(height * 1.02, FontWeight::bold);
    layout.smallFont = roundedFont(height * 0.64, FontWeight::bold);
    const double capitalWidth = text.measure(monogramText(layout.capitalFont, monogramCapital)).width;
    const double smallWidth = text.measure(monogramText(layout.smallFont, monogramSmall)).width;
    // The small letter starts at 86% of the capital's measured width, tucked into it. With widths
    // 10 and 6 the advance is 8.6 and the pair 14.6 wide, so the capital starts 7.3 left of the
    // middle and the small letter 1.3 right of it.
    const double advance = capitalWidth * 0.86;
    layout.capitalOrigin = Point{rect.midX() - (advance + smallWidth) * 0.5, rect.minY() - height * 0.14};
    layout.smallOrigin = Point{layout.capitalOrigin.x + advance, rect.minY() - height * 0.06};
    return layout;
}

bool MenuBarController::drawGlyph(GraphicsContext& context, const Rect& rect, const ViewColor& colour, bool capital,
                                  bool small) {
    const GlyphLayout layout = glyphLayout(context.textSystem(), rect);
    if (capital) context.drawText(monogramText(layout.capitalFont, monogramCapital), layout.capitalOrigin, colour);
    if (small) context.drawText(monogramText(layout.smallFont, monogramSmall), layout.smallOrigin, colour);
    return true;
}

const std::shared_ptr<const DrawnImage>& MenuBarController::glyphImage() {
    // Built once and shared, so the pointer stays the same between calls; `layoutBadge` relies on
    // that to tell whether the button already shows this image.
    static const std::shared_ptr<const DrawnImage> image =
        DrawnImage::make(Size{24, 16}, false, true, "Kestrune", [](GraphicsContext& context, const Rect& rect) {
            return drawGlyph(context, rect, ViewColor{0, 0, 0, 1}, true, true);
        });
    return image;
}

const std::shared_ptr<const DrawnImage>& MenuBarController::badgedGlyphImage() {
    static const std::shared_ptr<const DrawnImage> image =
        DrawnImage::make(Size{24, 16}, false, true, "Kestrune", [](GraphicsContext& context, const Rect& rect) {
            return drawGlyph(context, rect, ViewColor{0, 0, 0, 1}, true, false);
        });
    return image;
}

// Returns a square in points whose side is the width of the ink, not its height, and whose y is
// measured upwards from the bottom of the bitmap to the lowest inked row. For 96 by 64 pixels with
// ink in columns 56 to 75 and down to row 51, that is x 14, y 3, side 5. A bitmap without ink, or
// a buffer too short for its size, gives nothing.
std::optional<Rect> MenuBarController::inkSquare(std::span<const std::uint8_t> alpha, int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 ||
        alpha.size() < static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight))
        return std::nullopt;
    int minX = pixelWidth, maxX = -1, maxRow = -1;
    for (int row = 0; row < pixelHeight; ++row)
        for (int column = 0; column < pixelWidth; ++column) {
            // Any nonzero alpha counts as ink, so faint antialiased edges widen the square as
            // well.
            if (alpha[static_cast<std::size_t>(row) * pixelWidth + column] == 0) continue;
            minX = std::min(minX, column);
            maxX = std::max(maxX, column);
            maxRow = std::max(maxRow, row);
        }
    if (maxX < 0) return std::nullopt;
    const double side = (maxX - minX + 1) / badgeBitmapScale;
    return Rect{minX / badgeBitmapScale, (pixelHeight - maxRow - 1) / badgeBitmapScale, side, side};
}

std::optional<std::vector<std::uint8_t>> MenuBarController::cairoBadgeBitmap(const TextSystem& text, double width,
                                                                            double height, int pixelWidth,
                                                                            int pixelHeight) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    // Cairo reports failure through the status of the returned object rather than a null pointer,
    // so a failed surface or context still has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_scale(cr, badgeBitmapScale, badgeBitmapScale);
    {
        // The inner scope ends the drawing context before the cairo context it draws on is
        // destroyed.
        CairoGraphicsContext context(cr, height, text);
        context.drawImage(smallLetterImage(width, height), Rect{0, 0, width, height});
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly, as drawing may still be pending.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(pixelWidth) * static_cast<std::size_t>(pixelHeight));
    for (int row = 0; row < pixelHeight; ++row)
        for (int column = 0; column < pixelWidth; ++column) {
            // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte, so copying
            // out the whole word and shifting works in either byte order. Rows are stepped by the
            // stride, which may exceed four bytes per pixel, while the result is packed tightly as
            // `inkSquare` expects.
            std::uint32_t word = 0;
            std::memcpy(&word, data + static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(column) * 4, 4);
            alpha[static_cast<std::size_t>(row) * pixelWidth + column] = static_cast<std::uint8_t>(word >> 24);
        }
    cairo_surface_destroy(surface);
    return alpha;
}

Rect MenuBarController::measureBadgeRect(const TextSystem& text, double width, double height,
                                         const BadgeBitmap& bitmap) {
    // Stands in whenever measuring fails, including when no bitmap function is set; for a width of
    // 24 it is a 7.2 point square at x 14.4.
    const Rect fallback{0.6 * width, 0, 0.3 * width, 0.3 * width};
    const int pixelWidth = static_cast<int>(std::lround(width * badgeBitmapScale));
    const int pixelHeight = static_cast<int>(std::lround(height * badgeBitmapScale));
    if (pixelWidth <= 0 || pixelHeight <= 0 || !bitmap) return fallback;
    const auto alpha = bitmap(text, width, height, pixelWidth, pixelHeight);
    if (!alpha) return fallback;
    return inkSquare(*alpha, pixelWidth, pixelHeight).value_or(fallback);
}

Rect MenuBarController::badgeRect(double width, double height) {
    const auto key = std::pair{width, height};
    if (const auto found = badgeRects_.find(key); found != badgeRects_.end()) return found->second;
    ++badgeMeasurements_;
    const Rect rect = measureBadgeRect(text_, width, height, badgeBitmap);
    // A fallback result is cached like a measured one, so a failed measurement is not retried for
    // that size.
    badgeRects_.emplace(key, rect);
    return rect;
}

void MenuBarController::installBadge() {
    StatusBarButton* button = this->button();
    if (!button) return;
    iconBadge.scalesProportionally = true;
    button->addImageView(&iconBadge);
    std::weak_ptr<MenuBarController> weak = weak_from_this();
    // The weak reference makes a frame change after the controller is gone harmless. Nothing is
    // laid out here; that waits for the first frame change or a direct call.
    button->onFrameChange = [weak] {
        if (auto self = weak.lock()) self->layoutBadge();
    };
}

void MenuBarController::layoutBadge() {
    StatusBarButton* button = this->button();
    if (!button) return;
    const bool badged = iconBadge.image != nullptr;
    if (stripView.glyphBadged != badged) {
        stripView.glyphBadged = badged;
        stripView.setNeedsDisplay();
    }
    const Rect bounds = button->bounds();
    Rect frame;
    if (stripView.hidden) {
        const auto& wanted = badged ? badgedGlyphImage() : glyphImage();
        if (!button->image() || button->image() != wanted) button->setImage(wanted);
        const Rect square = badgeRect(24, 16);
        // Half of the 24 by 16 glyph is taken off the button's centre, which turns the
        // glyph-relative square into button coordinates.
        frame = square.offsetBy(bounds.midX() - 12, bounds.midY() - 8);
    } else {
        const Rect square = badgeRect(24, 14);
        // With the strip shown, the glyph box is 24 by 14, starts 6 from the left and is centred
        // in the strip's height.
        frame = square.offsetBy(6, (stripView.frame.size.height - 14) * 0.5);
    }
    // The square's y counts upwards, so a flipped button needs it mirrored; the sum reduces to
    // height minus y minus the square's own height. With bounds 22 high, y 6 and side 5, the
    // result is 11.
    if (button->isFlipped()) frame.origin.y = frame.origin.y + bounds.size.height - 2 * frame.midY();
    if (!(frame == iconBadge.frame)) {
        iconBadge.frame = frame;
        button->setNeedsDisplay();
    }
}

}  // namespace kestrune
