#include "Sim/Screenshot/Screenshot.hpp"

#include "Platform/Panels/Panels.hpp"
#include "Sim/World/World.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

namespace kestrune::sim {

namespace {

struct Colour {
    double r, g, b;
};

// What a picture of the displays holds besides them.
struct SceneOptions {
    std::string font;
    bool pointer = true;
    /// Windows of these processes are left out.
    std::vector<Pid> excludedPids;
    /// Application windows' bodies textured, as a stream frame draws them.
    bool textured = false;
};

void drawScene(cairo_t* cr, World& world, const std::vector<const DisplayState*>& displays, const SceneOptions& scene);

// Desktops take their colours from a fixed palette by their place.
constexpr Colour desktopPalette[] = {{0.20, 0.36, 0.55}, {0.42, 0.27, 0.52}, {0.20, 0.48, 0.40},
                                     {0.58, 0.38, 0.20}, {0.50, 0.22, 0.28}, {0.28, 0.30, 0.36}};

void setColour(cairo_t* cr, Colour colour, double alpha = 1) { cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha); }

void drawText(cairo_t* cr, const std::string& font, double size, const std::string& text, double x, double y,
              double maxWidth, Colour colour, double alpha = 1, bool centred = false) {
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(pango_cairo_create_layout(cr), g_object_unref);
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> description(
        pango_font_description_from_string(font.c_str()), pango_font_description_free);
    pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    pango_layout_set_width(layout.get(), static_cast<int>(std::max(1.0, maxWidth) * PANGO_SCALE));
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    if (centred) pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
    setColour(cr, colour, alpha);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout.get());
}

// "Desktop N" for the n-th user Desktop over every display, as Mission Control names it.
std::string desktopName(const World& world, SpaceId space) {
    int n = 0;
    for (const auto& display : world.state().displays)
        for (const auto& desktop : display.desktops) {
            if (desktop.type == SpaceType::user) ++n;
            if (desktop.id == space) return desktop.type == SpaceType::user ? "Desktop " + std::to_string(n) : "Full Screen";
        }
    return "Space " + std::to_string(space);
}

std::size_t desktopIndex(const DisplayState& display) {
    for (std::size_t i = 0; i < display.desktops.size(); ++i)
        if (display.desktops[i].id == display.current) return i;
    return 0;
}

cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The pixels as a Cairo surface, read only: Cairo's ARGB32 rows are the
// kept words, four bytes a pixel with no padding.
using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

SurfacePtr contentSurface(const std::vector<std::uint32_t>& pixels, const PanelContentInfo& info) {
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.data()));
    return SurfacePtr(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, info.pixelWidth, info.pixelHeight,
                                                          info.pixelWidth * 4),
                      cairo_surface_destroy);
}

// A panel's content at its drawn bounds: the frame's points map onto the
// bounds as the Space scales them, the content at its own size in points.
void drawPanelContent(cairo_t* cr, const std::vector<std::uint32_t>& pixels, const PanelContentInfo& info,
                      const Rect& bounds, const Rect& frame, double alpha) {
    if (frame.size.width <= 0 || frame.size.height <= 0) return;
    auto source = contentSurface(pixels, info);
    const double sx = bounds.size.width / frame.size.width / info.scale;
    const double sy = bounds.size.height / frame.size.height / info.scale;
    cairo_save(cr);
    // The frame, and within it the content's own size: an enlarged content
    // keeps its edge pixels to its edge rather than fading out.
    cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, std::min(bounds.size.width, info.pixelWidth * sx),
                    std::min(bounds.size.height, info.pixelHeight * sy));
    cairo_clip(cr);
    cairo_translate(cr, bounds.origin.x, bounds.origin.y);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// A titled panel's title bar over the top of its content (the World adds
// none to its frame): a bar unless it is transparent, the close, miniaturise
// and zoom buttons where the World places the close button (each coloured
// when the style has it, grey when not), and the title unless it is hidden.
void drawTitleBar(cairo_t* cr, World& world, const PanelState& panel, const Rect& b, const std::string& font,
                  double alpha) {
    if (!(panel.styleMask & windowStyle::titled)) return;
    const Rect& frame = panel.window.frame;
    const double sx = frame.size.width > 0 ? b.size.width / frame.size.width : 1;
    const double sy = frame.size.height > 0 ? b.size.height / frame.size.height : 1;
    const double bar = std::min(world.knobs().titleBar, frame.size.height);
    if (!panel.titlebarTransparent) {
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, bar * sy);
        cairo_set_source_rgba(cr, 0.86, 0.86, 0.88, 0.9 * alpha);
        cairo_fill(cr);
    }
    constexpr double inset = 8, diameter = 12, step = 20;
    const struct {
        std::uint64_t bit;
        Colour colour;
    } buttons[] = {{windowStyle::closable, {1.0, 0.37, 0.34}},
                   {windowStyle::miniaturizable, {1.0, 0.74, 0.18}},
                   {windowStyle::resizable, {0.16, 0.79, 0.25}}};
    for (std::size_t i = 0; i < 3; ++i) {
        if (frame.size.width < inset + step * static_cast<double>(i) + diameter || frame.size.height < inset + diameter)
            break;
        const Colour colour = (panel.styleMask & buttons[i].bit) ? buttons[i].colour : Colour{0.75, 0.75, 0.77};
        cairo_new_path(cr);
        cairo_arc(cr, b.origin.x + (inset + step * static_cast<double>(i) + diameter / 2) * sx,
                  b.origin.y + (inset + diameter / 2) * sy, diameter / 2 * std::min(sx, sy), 0, 2 * 3.14159265358979323846);
        setColour(cr, colour, alpha);
        cairo_fill(cr);
    }
    if (!panel.titleHidden && !panel.window.title.empty())
        drawText(cr, font, 13 * std::min(sx, sy), panel.window.title, b.origin.x + 72 * sx, b.origin.y + 6 * sy,
                 b.size.width - 144 * sx, {0.15, 0.15, 0.17}, alpha, true);
}

// A window's outline: a rectangle, its corners rounded at `radius` points.
void roundedWindowPath(cairo_t* cr, const Rect& b, double radius) {
    cairo_new_path(cr);
    if (!(radius > 0)) {
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        return;
    }
    constexpr double quarter = 3.14159265358979323846 / 2;
    const double x0 = b.origin.x, y0 = b.origin.y, x1 = b.origin.x + b.size.width, y1 = b.origin.y + b.size.height;
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -quarter, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, quarter);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, quarter, 2 * quarter);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, 2 * quarter, 3 * quarter);
    cairo_close_path(cr);
}

// A stream frame's body of an application window: diagonal stripes keyed by
// its number and its title large, so that a move shows in any row.
void drawWindowTexture(cairo_t* cr, const WindowState& window, const Rect& b, const std::string& font, double k,
                       double alpha) {
    const std::uint64_t key = window.id * 2654435761u;
    const double pitch = 18 + static_cast<double>(key % 5) * 6;
    const double slant = key & 8 ? 1 : -1;
    cairo_save(cr);
    cairo_set_source_rgba(cr, (0.35 + static_cast<double>(key % 7) * 0.07) * k,
                          (0.3 + static_cast<double>((key >> 3) % 7) * 0.08) * k,
                          (0.4 + static_cast<double>((key >> 6) % 5) * 0.1) * k, alpha * 0.55);
    cairo_set_line_width(cr, pitch * 0.35);
    const double span = b.size.width + b.size.height;
    for (double at = -b.size.height; at < span; at += pitch) {
        const double x = b.origin.x + at;
        cairo_move_to(cr, slant > 0 ? x : x + b.size.height, b.origin.y);
        cairo_line_to(cr, slant > 0 ? x + b.size.height : x, b.origin.y + b.size.height);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    const double size = std::clamp(b.size.height * 0.2, 12.0, 96.0);
    drawText(cr, font, size, window.title, b.origin.x + 8, b.origin.y + b.size.height * 0.35, b.size.width - 16,
             {0.08 * k, 0.08 * k, 0.1 * k}, alpha, true);
}

// One window as the screen shows it: an application's as a framed rectangle,
// a panel's as its content or, without one, its outline and title. A
// textured one (a stream frame's) has its body drawn by drawWindowTexture.
void drawWindow(cairo_t* cr, World& world, const World::WindowRef& ref, const World::Drawing& drawn,
                const std::string& font, bool textured = false) {
    const Rect& b = drawn.bounds;
    cairo_save(cr);
    if (drawn.clip) {
        cairo_rectangle(cr, drawn.clip->origin.x, drawn.clip->origin.y, drawn.clip->size.width, drawn.clip->size.height);
        cairo_clip(cr);
    }
    const double alpha = drawn.alpha;
    double brightness = 1;
    if (auto level = world.state().brightness.find(ref.window->id); level != world.state().brightness.end())
        brightness = std::clamp(1.0 + static_cast<double>(level->second), 0.0, 1.0);
    const PanelState* panel = ref.app ? nullptr : world.panel(ref.window->id);
    const std::vector<std::uint32_t>* pixels = panel ? world.panelPixels(ref.window->id) : nullptr;
    if (pixels) {
        drawPanelContent(cr, *pixels, *panel->content, b, ref.window->frame, alpha);
        drawTitleBar(cr, world, *panel, b, font, alpha);
        cairo_restore(cr);
        return;
    }
    if (ref.app) {
        // A framed rectangle with a title bar, rounded at the window's corner
        // radius: the title, the application's name and a few lines of
        // content. Brightness darkens all of it, as the window server dims a window.
        const double k = brightness;
        const Rect& frame = ref.window->frame;
        const double scale = frame.size.width > 0 ? b.size.width / frame.size.width : 1;
        const double radius =
            std::min({ref.window->cornerRadius * scale, b.size.width / 2, b.size.height / 2});
        roundedWindowPath(cr, b, std::max(0.0, radius));
        cairo_set_source_rgba(cr, 0.97 * k, 0.97 * k, 0.98 * k, alpha);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        const double bar = std::min(28.0, b.size.height);
        cairo_set_source_rgba(cr, 0.85 * k, 0.85 * k, 0.87 * k, alpha);
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, bar);
        cairo_fill(cr);
        const double body = b.size.height - bar - 28;
        if (body > 0) {
            constexpr double lengths[] = {0.7, 0.55, 0.62, 0.4};
            const double thickness = std::max(2.0, body * 0.03);
            cairo_set_source_rgba(cr, 0.78 * k, 0.78 * k, 0.8 * k, alpha);
            for (std::size_t i = 0; i < std::size(lengths); ++i) {
                const double top = b.origin.y + bar + 28 + body * (0.08 + 0.2 * static_cast<double>(i));
                cairo_rectangle(cr, b.origin.x + b.size.width * 0.08, top, b.size.width * lengths[i], thickness);
            }
            cairo_fill(cr);
        }
        if (textured) drawWindowTexture(cr, *ref.window, b, font, k, alpha);
        cairo_restore(cr);
        roundedWindowPath(cr, b, std::max(0.0, radius));
        cairo_set_source_rgba(cr, 0.25 * k, 0.25 * k, 0.28 * k, alpha);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        drawText(cr, font, 13, ref.window->title, b.origin.x + 8, b.origin.y + 6, b.size.width - 16,
                 {0.1 * k, 0.1 * k, 0.1 * k}, alpha, true);
        drawText(cr, font, 12, ref.app->name, b.origin.x + 8, b.origin.y + bar + 8, b.size.width - 16,
                 {0.35 * k, 0.35 * k, 0.4 * k}, alpha);
    } else {
        cairo_rectangle(cr, b.origin.x, b.origin.y, b.size.width, b.size.height);
        // The program's own panel without content: an outlined frame with its title.
        cairo_set_source_rgba(cr, 1.0, 0.62, 0.1, alpha);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        drawText(cr, font, 12, ref.window->title, b.origin.x + 4, b.origin.y + 4, b.size.width - 8, {1.0, 0.62, 0.1},
                 alpha);
    }
    cairo_restore(cr);
}

// The programs' status items in the primary menu bar: each its last content.
void drawStatusItems(cairo_t* cr, World& world) {
    for (const auto& [id, item] : world.statusItems()) {
        const auto frame = world.statusItemFrame(id);
        const auto* pixels = world.statusItemPixels(id);
        if (frame && pixels && item.content) drawPanelContent(cr, *pixels, *item.content, *frame, *frame, 1);
    }
}

double menuTextWidth(cairo_t* cr, const std::string& font, double size, const std::string& text) {
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(pango_cairo_create_layout(cr), g_object_unref);
    std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> description(
        pango_font_description_from_string(font.c_str()), pango_font_description_free);
    pango_font_description_set_absolute_size(description.get(), size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    return width;
}

// A hosted row's picture, RGBA as images hold it, into Cairo's ARGB words.
void drawMenuRowPicture(cairo_t* cr, const Image& picture, const Rect& frame) {
    if (!picture.drawable()) return;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.pixelWidth, picture.pixelHeight),
                       cairo_surface_destroy);
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.pixelHeight; ++y)
        for (int x = 0; x < picture.pixelWidth; ++x) {
            const std::uint8_t* rgba = picture.pixels->data() + static_cast<std::size_t>(y) * picture.bytesPerRow + x * 4;
            auto* word = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride + x * 4);
            *word = (std::uint32_t{rgba[3]} << 24) | (std::uint32_t{rgba[0]} << 16) | (std::uint32_t{rgba[1]} << 8) | rgba[2];
        }
    cairo_surface_mark_dirty(surface.get());
    cairo_save(cr);
    cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    cairo_clip(cr);
    cairo_translate(cr, frame.origin.x, frame.origin.y);
    if (picture.size.width > 0 && picture.size.height > 0)
        cairo_scale(cr, picture.size.width / picture.pixelWidth, picture.size.height / picture.pixelHeight);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The menu open under a status item: a light rounded panel of its visible
// rows, check marks, titles, key equivalents at the right, submenu marks,
// disabled rows greyed, headers small and grey, hosted rows as their pictures.
void drawOpenMenu(cairo_t* cr, World& world, const std::string& font) {
    const auto frame = world.openMenuFrame();
    if (!frame) return;
    const Rect& f = *frame;
    constexpr double radius = 6, halfTurn = 3.14159265358979323846;
    cairo_new_path(cr);
    cairo_arc(cr, f.maxX() - radius, f.minY() + radius, radius, -halfTurn / 2, 0);
    cairo_arc(cr, f.maxX() - radius, f.maxY() - radius, radius, 0, halfTurn / 2);
    cairo_arc(cr, f.minX() + radius, f.maxY() - radius, radius, halfTurn / 2, halfTurn);
    cairo_arc(cr, f.minX() + radius, f.minY() + radius, radius, halfTurn, 3 * halfTurn / 2);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.96, 0.96, 0.97, 0.98);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (const World::MenuRow& row : world.openMenuRows()) {
        const MenuItemDescription& item = *row.item;
        const Rect& r = row.frame;
        if (item.separator) {
            cairo_rectangle(cr, r.minX() + 10, r.midY() - 0.5, r.size.width - 20, 1);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
            cairo_fill(cr);
            continue;
        }
        if (item.row) {
            drawMenuRowPicture(cr, item.row->picture, r);
            continue;
        }
        if (item.sectionHeader) {
            drawText(cr, font, 11, item.title, r.minX() + 12, r.minY() + 5, r.size.width - 24, {0.45, 0.45, 0.48});
            continue;
        }
        const Colour ink = item.enabled ? Colour{0.1, 0.1, 0.1} : Colour{0.62, 0.62, 0.64};
        if (item.state != MenuItemState::off)
            drawText(cr, font, 13, item.state == MenuItemState::on ? "\u2713" : "\u2212", r.minX() + 8, r.minY() + 3,
                     14, ink);
        const std::string key = World::keyEquivalentText(item);
        const double keyWidth = key.empty() ? 0 : menuTextWidth(cr, font, 13, key);
        const double titleRoom = r.size.width - 36 - (keyWidth > 0 ? keyWidth + 16 : 0) - (item.submenu.empty() ? 0 : 16);
        drawText(cr, font, 13, item.title, r.minX() + 24, r.minY() + 3, titleRoom, ink);
        if (!key.empty()) drawText(cr, font, 13, key, r.maxX() - 12 - keyWidth, r.minY() + 3, keyWidth + 2, ink);
        if (!item.submenu.empty()) drawText(cr, font, 11, "\u25B8", r.maxX() - 18, r.minY() + 4, 12, ink);
    }
}

Screenshot encoded(cairo_surface_t* surface) {
    Screenshot shot;
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png_stream(surface, appendPng, &shot.png) != CAIRO_STATUS_SUCCESS) {
        shot.png.clear();
        shot.error = "the picture could not be encoded";
    }
    return shot;
}

bool pictureFits(int width, int height) { return width > 0 && height > 0 && width <= 32768 && height <= 32768; }

std::string pictureSizeError(int width, int height) {
    return "the picture would be " + std::to_string(width) + " by " + std::to_string(height) + " pixels";
}

// One window alone, on a transparent picture of its drawn bounds.
Screenshot renderWindow(World& world, WindowNumber number, const ScreenshotOptions& options) {
    if (!world.window(number).window && !world.panel(number)) return {{}, "no window " + std::to_string(number)};
    const auto ref = world.listedWindow(number);
    const auto drawn = ref && world.isOnScreen(*ref) ? world.drawing(*ref) : std::nullopt;
    if (!drawn) return {{}, "window " + std::to_string(number) + " is not on screen"};
    const Rect& b = drawn->bounds;
    const int width = static_cast<int>(std::ceil(b.size.width * options.scale));
    const int height = static_cast<int>(std::ceil(b.size.height * options.scale));
    if (!pictureFits(width, height)) return {{}, pictureSizeError(width, height)};
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    cairo_scale(cr, options.scale, options.scale);
    cairo_translate(cr, -b.origin.x, -b.origin.y);
    if (drawn->alpha > 0) drawWindow(cr, world, *ref, *drawn, options.font);
    return encoded(surface.get());
}

}  // namespace

Screenshot renderScreenshot(World& world, const ScreenshotOptions& options) {
    if (!std::isfinite(options.scale) || options.scale <= 0 || options.scale > ScreenshotOptions::maxScale)
        return {{}, "scale must be above 0 and at most 8"};
    if (options.window) return renderWindow(world, *options.window, options);
    std::vector<const DisplayState*> displays;
    for (const auto& display : world.state().displays)
        if (!options.display || display.uuid == *options.display) displays.push_back(&display);
    if (displays.empty()) return {{}, options.display ? "no display " + *options.display : "no displays"};

    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const auto* display : displays) {
        left = std::min(left, display->frame.origin.x);
        top = std::min(top, display->frame.origin.y);
        right = std::max(right, display->frame.origin.x + display->frame.size.width);
        bottom = std::max(bottom, display->frame.origin.y + display->frame.size.height);
    }
    const int width = static_cast<int>(std::ceil((right - left) * options.scale));
    const int height = static_cast<int>(std::ceil((bottom - top) * options.scale));
    if (!pictureFits(width, height)) return {{}, pictureSizeError(width, height)};

    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = context.get();
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
    cairo_paint(cr);
    cairo_scale(cr, options.scale, options.scale);
    cairo_translate(cr, -left, -top);
    drawScene(cr, world, displays, {options.font, true, {}, false});
    return encoded(surface.get());
}

namespace {

void drawScene(cairo_t* cr, World& world, const std::vector<const DisplayState*>& displays, const SceneOptions& scene) {
    const std::string& font = scene.font;

    // Displays: the current Desktop's colour and name, and the menu bar.
    for (const auto* display : displays) {
        const Rect& f = display->frame;
        setColour(cr, desktopPalette[desktopIndex(*display) % std::size(desktopPalette)]);
        cairo_rectangle(cr, f.origin.x, f.origin.y, f.size.width, f.size.height);
        cairo_fill(cr);
        drawText(cr, font, 28, desktopName(world, display->current), f.origin.x, f.origin.y + f.size.height - 80,
                 f.size.width, {1, 1, 1}, 0.35, true);
    }
    // The menu bars sit at the main menu's level: over ordinary windows,
    // whatever their transform moves under it, and under higher panels.
    const auto drawMenuBars = [&] {
        std::string front;
        if (auto pid = world.state().frontmost)
            if (const AppState* app = world.app(*pid)) front = app->name;
        for (const auto* display : displays) {
            const Rect& f = display->frame;
            cairo_set_source_rgba(cr, 0.93, 0.93, 0.95, 0.92);
            cairo_rectangle(cr, f.origin.x, f.origin.y, f.size.width, display->menuBar);
            cairo_fill(cr);
            drawText(cr, font, std::max(8.0, display->menuBar * 0.45), front.empty() ? "Finder" : front,
                     f.origin.x + 40, f.origin.y + display->menuBar * 0.22, f.size.width / 3, {0.1, 0.1, 0.1});
        }
        drawStatusItems(cr, world);
    };
    constexpr std::int32_t mainMenuLevel = 24;
    bool menuBarsDrawn = false;
    // An open overview: a veil over the displays and the Desktops' thumbnails
    // with their numbers, under the windows above the shield's layer.
    constexpr std::int32_t shieldLevel = 19;
    const bool overview = world.state().missionControlOpen;
    bool overviewDrawn = false;
    const auto drawOverview = [&] {
        for (const auto* display : displays) {
            const Rect& f = display->frame;
            cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
            cairo_rectangle(cr, f.origin.x, f.origin.y, f.size.width, f.size.height);
            cairo_fill(cr);
            drawText(cr, font, 22, "Mission Control", f.origin.x, f.origin.y + f.size.height / 2, f.size.width,
                     {1, 1, 1}, 0.9, true);
            for (std::size_t i = 0; i < display->desktops.size(); ++i) {
                const Rect tile = world.missionControlThumbnail(*display, i);
                cairo_set_source_rgba(cr, 1, 1, 1, display->desktops[i].id == display->current ? 0.95 : 0.6);
                cairo_set_line_width(cr, 2);
                cairo_rectangle(cr, tile.origin.x, tile.origin.y, tile.size.width, tile.size.height);
                cairo_stroke(cr);
                drawText(cr, font, std::max(8.0, tile.size.height * 0.16), desktopName(world, display->desktops[i].id),
                         tile.origin.x, tile.origin.y + tile.size.height * 0.2, tile.size.width, {1, 1, 1}, 0.9, true);
            }
        }
    };

    // Windows and panels, back to front, clipped to the displays drawn.
    cairo_save(cr);
    cairo_new_path(cr);
    for (const auto* display : displays)
        cairo_rectangle(cr, display->frame.origin.x, display->frame.origin.y, display->frame.size.width,
                        display->frame.size.height);
    cairo_clip(cr);
    auto windows = world.windowsFrontToBack();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!it->window || !world.isOnScreen(*it)) continue;
        if (!scene.excludedPids.empty()) {
            const PanelState* panel = it->app ? nullptr : world.panel(it->window->id);
            const Pid owner = it->app ? it->app->pid : panel ? panel->owner : Pid{0};
            if (std::find(scene.excludedPids.begin(), scene.excludedPids.end(), owner) != scene.excludedPids.end())
                continue;
        }
        auto drawn = world.drawing(*it);
        if (!drawn || drawn->alpha <= 0) continue;
        // The lists sort by layer first, so every window from here on is above the menu bar.
        if (!menuBarsDrawn && it->window->layer >= mainMenuLevel) {
            drawMenuBars();
            menuBarsDrawn = true;
        }
        if (overview && !overviewDrawn && it->window->layer > shieldLevel) {
            drawOverview();
            overviewDrawn = true;
        }
        drawWindow(cr, world, *it, *drawn, font, scene.textured);
    }
    if (!menuBarsDrawn) drawMenuBars();
    if (overview && !overviewDrawn) drawOverview();
    // A menu open under a status item is over everything.
    drawOpenMenu(cr, world, font);
    cairo_restore(cr);
    if (!scene.pointer) return;

    // The pointer: an arrow at its tip.
    const Point p = world.state().pointer;
    cairo_move_to(cr, p.x, p.y);
    cairo_line_to(cr, p.x, p.y + 18);
    cairo_line_to(cr, p.x + 5, p.y + 14);
    cairo_line_to(cr, p.x + 12, p.y + 13);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

}  // namespace

std::optional<DisplayFrame> renderDisplayFrame(World& world, DisplayId display, int width, int height,
                                               const std::vector<Pid>& excludedPids, const std::string& font) {
    const DisplayState* state = world.display(display);
    if (!state || width <= 0 || height <= 0 || width > 16384 || height > 16384 || !(state->frame.size.width > 0) ||
        !(state->frame.size.height > 0))
        return std::nullopt;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    {
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface.get()), cairo_destroy);
        cairo_t* cr = context.get();
        cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
        cairo_paint(cr);
        cairo_scale(cr, width / state->frame.size.width, height / state->frame.size.height);
        cairo_translate(cr, -state->frame.origin.x, -state->frame.origin.y);
        drawScene(cr, world, {state}, {font, false, excludedPids, true});
    }
    cairo_surface_flush(surface.get());
    // Cairo's ARGB32 words are B, G, R, A in memory on this machine; rows
    // are padded to 64 bytes as a capture buffer's are.
    DisplayFrame frame{width, height, (static_cast<std::size_t>(width) * 4 + 63) / 64 * 64, {}};
    frame.bytes.assign(frame.bytesPerRow * static_cast<std::size_t>(height), 0);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    for (int y = 0; y < height; ++y)
        std::memcpy(&frame.bytes[static_cast<std::size_t>(y) * frame.bytesPerRow],
                    data + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width) * 4);
    return frame;
}

Screenshot renderPanelContent(World& world, WindowNumber number) {
    const PanelState* panel = world.panel(number);
    if (!panel && !world.window(number).window) return {{}, "no window " + std::to_string(number)};
    if (!panel) return {{}, "window " + std::to_string(number) + " is not a panel"};
    const auto* pixels = world.panelPixels(number);
    if (!pixels) return {{}, "panel " + std::to_string(number) + " has no content"};
    auto source = contentSurface(*pixels, *panel->content);
    return encoded(source.get());
}

}  // namespace kestrune::sim

// Fontconfig keeps its configuration and font sets for the life of the
// process; the leak checker of a sanitized build is told so. Every test
// executable that links the simulated Mac takes this, the views' tests too.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libglib-2.0.so\n";
}
