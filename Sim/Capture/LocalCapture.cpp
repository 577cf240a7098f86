/*
 * Draws pictures of a simulated World's displays and windows and hands them to a client, as single
 * captures or as a stream of frames. A request opens a PlatformCall, which may carry an injected
 * fault, journals it, and copies what the fault asks for into the work it queues. That work looks
 * at the World when it runs, so trust, windows and displays count as they are at the reply, not at
 * the ask. A stream is created, given an output and started; a repeating tick then renders frames
 * into a bounded backlog, which the output's executor empties one frame at a time. Delayed replies
 * and ticks share the alive_ flag and do nothing once the destructor has cleared it.
 */
#include "Sim/Capture/LocalCapture.hpp"

#include "Sim/Screenshot/Screenshot.hpp"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace kestrune::sim {

namespace {

// Desktop background colours, chosen by the index of the current desktop modulo six, so the
// seventh desktop looks like the first.
constexpr std::array<std::array<std::uint8_t, 3>, 6> capturePalette{{
    {51, 92, 140}, {107, 69, 133}, {51, 122, 102}, {148, 97, 51}, {128, 56, 71}, {71, 77, 92}}};

// A pixel canvas in RGBA, premultiplied.
struct CapturePixels {
    int width;
    int height;
    // Must hold width * height * 4 bytes, rows following each other without padding, since the
    // writers here compute their offsets from that. On a canvas 10 wide, pixel (3, 2) starts at
    // byte (2 * 10 + 3) * 4 = 92.
    std::vector<std::uint8_t> bytes;

    // Blends `colour` over the area from x0, y0 up to but not including x1, y1. The area is cut to
    // the canvas first, so callers may pass coordinates outside it; an empty or inverted area
    // draws nothing. The colour is given unmultiplied, and its own alpha is multiplied by `alpha`.
    void fill(int x0, int y0, int x1, int y1, std::array<std::uint8_t, 4> colour, double alpha) {
        x0 = std::clamp(x0, 0, width);
        x1 = std::clamp(x1, 0, width);
        y0 = std::clamp(y0, 0, height);
        y1 = std::clamp(y1, 0, height);
        // Past this point x0 and y0 lie inside the canvas, which `row` relies on when it takes the
        // address of a byte.
        if (x0 >= x1 || y0 >= y1) return;
        const double a = std::clamp(alpha, 0.0, 1.0) * colour[3] / 255.0;
        const auto row = [&](int y) { return &bytes[(static_cast<std::size_t>(y) * width + x0) * 4]; };
        const std::size_t span = static_cast<std::size_t>(x1 - x0) * 4;
        // Nothing of the old pixels shows through at full opacity, so they are overwritten without
        // building the blend tables.
        if (a == 1) {
            const std::uint8_t solid[4] = {colour[0], colour[1], colour[2], 255};
            for (int y = y0; y < y1; ++y)
                for (std::uint8_t *p = row(y), *end = p + span; p != end; p += 4) std::memcpy(p, solid, 4);
            return;
        }
        // A channel's new value depends only on its old one: each of the 256
        // blends is worked out once for the whole area.
        std::array<std::array<std::uint8_t, 256>, 4> blended;
        for (int c = 0; c < 4; ++c) {
            // The alpha channel blends towards 255, which keeps the canvas premultiplied. At a =
            // 0.5 a colour value of 200 over 100 gives 150, and alpha over a clear pixel becomes
            // 128.
            const double top = c < 3 ? colour[c] : 255;
            for (int v = 0; v < 256; ++v)
                blended[c][v] = static_cast<std::uint8_t>(std::lround(top * a + v * (1 - a)));
        }
        for (int y = y0; y < y1; ++y)
            for (std::uint8_t *p = row(y), *end = p + span; p != end; p += 4)
                for (int c = 0; c < 4; ++c) p[c] = blended[c][p[c]];
    }
};

// Height in points of the band at a window's top; the window's content begins below it.
constexpr double captureTitleBar = 28;

// The title centred in the title bar (pixels x0…x1, y0…y1 of the picture,
// which may reach past it), dark over it, at `scale` pixels per point.
void drawCaptureTitle(CapturePixels& out, const std::string& title, int x0, int y0, int x1, int y1, double scale) {
    // The part of the bar inside the picture. Only this part gets a mask, while the text is laid
    // out against the uncut x0…x1, so a picture that cuts through the bar shows the matching piece
    // of the title.
    const int left = std::clamp(x0, 0, out.width), right = std::clamp(x1, 0, out.width);
    const int top = std::clamp(y0, 0, out.height), bottom = std::clamp(y1, 0, out.height);
    // Written as `!(scale > 0)` so that a NaN scale is turned away as well as zero and negative
    // ones.
    if (title.empty() || right - left < 1 || bottom - top < 1 || x1 - x0 < 4 || !(scale > 0)) return;
    const int width = right - left, height = bottom - top;
    // The text's coverage of the part shown, then the title's colour by it over the bar.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> mask(
        cairo_image_surface_create(CAIRO_FORMAT_A8, width, height), cairo_surface_destroy);
    // Without a mask the picture simply goes on without its title.
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
    {
        // The context, layout and font live in this block only, so drawing has ended before the
        // mask's bytes are read.
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(mask.get()), cairo_destroy);
        std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(pango_cairo_create_layout(cr.get()), g_object_unref);
        std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> font(
            pango_font_description_from_string("DejaVu Sans"), pango_font_description_free);
        // An absolute size is in device units times PANGO_SCALE, free of any font resolution: at
        // scale 2 the text is 26 pixels.
        pango_font_description_set_absolute_size(font.get(), 13 * scale * PANGO_SCALE);
        pango_layout_set_font_description(layout.get(), font.get());
        pango_layout_set_text(layout.get(), title.c_str(), -1);
        // Leaves 8 points free on each side: a bar of 200 pixels at scale 2 gives the text 168.
        // The floor of one pixel matters because Pango takes a negative width as no limit, and
        // then the title would be neither centred nor shortened.
        pango_layout_set_width(layout.get(), static_cast<int>(std::max(1.0, (x1 - x0) - 16 * scale) * PANGO_SCALE));
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
        cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
        // Moves from picture to mask coordinates. With the bar starting at x0 = -20, left is 0,
        // and at scale 2 the text box begins at -20 + 16 = -4, partly outside the mask.
        cairo_move_to(cr.get(), x0 - left + 8 * scale, y0 - top + 6 * scale);
        pango_cairo_show_layout(cr.get(), layout.get());
    }
    // Cairo requires a flush before the surface's memory is read directly.
    cairo_surface_flush(mask.get());
    const unsigned char* coverage = cairo_image_surface_get_data(mask.get());
    // Cairo pads rows for alignment, so the stride can exceed the width and has to be used for the
    // row offset.
    const int stride = cairo_image_surface_get_stride(mask.get());
    constexpr std::uint8_t ink[3] = {38, 38, 43};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int a = coverage[static_cast<std::size_t>(y) * stride + x];
            if (a == 0) continue;
            std::uint8_t* p = &out.bytes[(static_cast<std::size_t>(top + y) * out.width + left + x) * 4];
            // Integer mix of ink and bar, with 127 added for rounding: coverage 128 over 216 gives
            // (38 * 128 + 216 * 127 + 127) / 255 = 127. Alpha is left alone, as the bar beneath
            // has already been filled opaque.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>((ink[c] * a + p[c] * (255 - a) + 127) / 255);
        }
}

// The error for a call the caller has found to fail. An `error` fault puts its code in the text;
// otherwise, as for a `null` fault, the text is `what`. Callers that get here through `error`
// alone can therefore pass an empty `what`.
CaptureError captureFailure(const PlatformCall& call, std::string_view what) {
    if (call.hit(FaultEffectKind::error))
        return {"The operation couldn't be completed. (SCStreamErrorDomain error " +
                std::to_string(call.effect()->code) + ".)"};
    return {std::string(what)};
}

constexpr std::string_view captureErrorDomain = "com.apple.ScreenCaptureKit.SCStreamErrorDomain";

// The refusal a window capture meets without screen-capture trust.
CaptureError captureRefused() { return {"capture refused", std::string(captureErrorDomain), -3801}; }

// A `value:` fault's text, or empty.
std::string captureFaultText(const PlatformCall& call) {
    // A fault value that is not text counts as empty too, so the callers' comparisons fail and
    // they carry on as without it.
    if (!call.hit(FaultEffectKind::value) || !call.effect()->value) return {};
    const std::string* text = call.effect()->value->asString();
    return text ? *text : std::string();
}

// A window's picture, or the part `source` (its own top-left points) of it,
// at `width` × `height` pixels: its colour with a title-bar band, clear
// outside its rounded corners (anti-aliased), one flat colour when blank,
// all black when asked to be.
std::vector<std::uint8_t> windowPicture(const WindowState& window, bool blank, bool black, bool dark, Rect source,
                                        int width, int height) {
    // Starts fully clear. Both callers have checked that width and height lie in 1…16384, which
    // bounds the buffer.
    CapturePixels out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    // Returns ahead of the corner rounding, so a black picture is opaque right to its edges.
    if (black) {
        out.fill(0, 0, width, height, {0, 0, 0, 255}, 1);
        // A member is not moved implicitly on return, so without std::move the whole buffer would
        // be copied.
        return std::move(out.bytes);
    }
    // Pixels per point, separately for each axis: 400 pixels for 200 points give 2. An empty
    // source falls back to 1 and avoids a division by zero.
    const double sx = source.size.width > 0 ? width / source.size.width : 1;
    const double sy = source.size.height > 0 ? height / source.size.height : 1;
    // From a point in the window to a pixel in the picture: with the source starting at 50 and sx
    // = 2, point 60 lands on pixel 20. Results may lie outside the picture, which `fill` and the
    // title drawing allow.
    const auto px = [&](double x) { return static_cast<int>(std::lround((x - source.origin.x) * sx)); };
    const auto py = [&](double y) { return static_cast<int>(std::lround((y - source.origin.y) * sy)); };
    // The size of the whole window, not of `source`, so that title, lines and corners keep their
    // place in the window whichever part is asked for.
    const double w = window.frame.size.width, h = window.frame.size.height;
    if (blank) {
        out.fill(0, 0, width, height, {236, 236, 236, 255}, 1);
    } else {
        auto colour = LocalCapture::contentColour(window.id);
        // The dark appearance draws the same window darker.
        if (dark)
            for (int c = 0; c < 3; ++c) colour[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(colour[static_cast<std::size_t>(c)] * 0.7);
        out.fill(0, 0, width, height, colour, 1);
        out.fill(0, py(0), width, std::min(py(captureTitleBar), height), {216, 216, 222, 255}, 1);
        // The smaller of the two scales keeps the text inside the bar when the picture is
        // stretched along one axis.
        drawCaptureTitle(out, window.title, px(0), py(0), px(w), py(std::min(captureTitleBar, h)), std::min(sx, sy));
        // A few lines of content in proportion to the window, so that any
        // window of some size shows more than a flat fill.
        const double body = h - captureTitleBar;
        // A window no taller than its title bar has no room for content lines.
        if (body > 0) {
            const std::array<std::uint8_t, 4> ink{static_cast<std::uint8_t>(colour[0] * 0.55),
                                                  static_cast<std::uint8_t>(colour[1] * 0.55),
                                                  static_cast<std::uint8_t>(colour[2] * 0.55), 255};
            constexpr double lengths[] = {0.7, 0.55, 0.62, 0.4};
            const double thickness = std::max(2.0, body * 0.04);
            for (std::size_t k = 0; k < std::size(lengths); ++k) {
                // In a window 228 points high the body is 200, so the lines start at 52, 92, 132
                // and 172 and are 8 points thick.
                const double top = captureTitleBar + body * (0.12 + 0.2 * static_cast<double>(k));
                out.fill(px(w * 0.08), py(top), px(w * (0.08 + lengths[k])), py(top + thickness), ink, 1);
            }
        }
    }
    // Held to half the shorter side, so that opposite corners never overlap.
    const double radius = std::min({window.cornerRadius, w / 2, h / 2});
    if (!(radius > 0)) return std::move(out.bytes);
    // Coverage of each pixel near a corner, measured in the window's points.
    const double step = 1 / sy;
    for (int y = 0; y < height; ++y) {
        // Measures at the pixel's centre, hence the half. dy is how far the centre lies into the
        // top or bottom corner band, zero between them; dx below does the same for left and right.
        const double wy = source.origin.y + (y + 0.5) / sy;
        const double dy = wy < radius ? radius - wy : (wy > h - radius ? wy - (h - radius) : 0);
        // Only pixels inside both a horizontal and a vertical band can be cut by a corner, so
        // other rows and columns are skipped.
        if (dy <= 0) continue;
        for (int x = 0; x < width; ++x) {
            const double wx = source.origin.x + (x + 0.5) / sx;
            const double dx = wx < radius ? radius - wx : (wx > w - radius ? wx - (w - radius) : 0);
            if (dx <= 0) continue;
            // Half covered exactly on the arc, fading over one pixel. With radius 10 and step 0.5,
            // a distance of 9.75 gives 1, 10 gives 0.5 and 10.25 gives 0.
            const double coverage = std::clamp((radius - std::hypot(dx, dy)) / step + 0.5, 0.0, 1.0);
            std::uint8_t* p = &out.bytes[(static_cast<std::size_t>(y) * width + x) * 4];
            // Alpha is scaled along with the colour channels because the pixels are premultiplied.
            for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(std::lround(p[c] * coverage));
        }
    }
    return std::move(out.bytes);
}

// The desktop index of the display's current Space, for its colour.
std::size_t captureDesktopIndex(const DisplayState& display) {
    for (std::size_t i = 0; i < display.desktops.size(); ++i)
        if (display.desktops[i].id == display.current) return i;
    // When the current Space is not among the desktops, the first colour is used.
    return 0;
}

}  // namespace

LocalCapture::LocalCapture(World& world, const ClientSetup& setup) : world_(world), caller_{setup.pid, setup.bundle} {}

// Queued replies and ticks can outlive this object. They hold their own share of the flag and test
// it before they touch `this`, so it has to be cleared here.
LocalCapture::~LocalCapture() {
    *alive_ = false;
    for (auto& [id, stream] : streams_) stream.tick.cancel();
}

// A fixed opaque colour per window number, so a window looks the same in display and window
// captures and tests can recognise it. Channels stay within 120…239: window 5 gives 185, 235, 185.
// Numbers 120 apart share a colour.
std::array<std::uint8_t, 4> LocalCapture::contentColour(WindowNumber window) {
    return {static_cast<std::uint8_t>(120 + (window * 37) % 120), static_cast<std::uint8_t>(120 + (window * 71) % 120),
            static_cast<std::uint8_t>(120 + (window * 13) % 120), 255};
}

// The World's capture latency plus the seconds of a `latency` fault. It is worked out at the ask,
// so a later change of the knob does not move a reply already queued.
double LocalCapture::delayFor(const PlatformCall& call) const {
    double delay = world_.knobs().captureLatency;
    if (call.hit(FaultEffectKind::latency)) delay += call.effect()->seconds;
    return delay;
}

// Lists displays, windows front to back, and the applications owning shown windows. Faults of the
// request are settled at the ask, while trust and the lists are read when the delay has passed.
void LocalCapture::shareableContent(bool excludeDesktop, bool onScreenOnly, MainQueue& queue, ContentReply reply) {
    PlatformCall call(world_, caller_, "capture.shareableContent", {}, FaultLatency::toFacade);
    call.finish({excludeDesktop ? "true" : "false", onScreenOnly ? "true" : "false"}, "");
    // The callback is kept in held_ rather than destroyed, so the client sees a request that is
    // still pending instead of one let go.
    if (call.hit(FaultEffectKind::hung)) return held_.push_back(std::make_shared<ContentReply>(std::move(reply)));
    // Neither content nor an error: the reply is dropped unanswered.
    if (call.hit(FaultEffectKind::missing)) return queue.async([reply = std::move(reply)] { (void)reply; });
    const bool failed = call.hit(FaultEffectKind::error) || call.hit(FaultEffectKind::null);
    std::optional<CaptureError> error;
    // Built now and copied into the queued work, because `call` ends with this method.
    if (failed) error = captureFailure(call, "The operation couldn't be completed. (no shareable content)");
    queue.after(delayFor(call), [this, alive = alive_, error, onScreenOnly, reply = std::move(reply)] {
        if (!*alive) return;
        if (error) return reply(*error);
        // Tested after the delay, so trust withdrawn between the ask and the reply still refuses
        // the request.
        if (!world_.state().trust.screenCapture.count(caller_.bundle))
            return reply(CaptureError{"The user declined TCCs for application, window, display capture"});
        ShareableContent content;
        for (const DisplayState& display : world_.state().displays) {
            // Each display and window gets a PlatformCall of its own, which lets a `drop` fault
            // remove a single entry from the list.
            PlatformCall entry(world_, caller_, "capture.shareableDisplay", {{"display", std::to_string(display.id)}});
            entry.finish({std::to_string(display.id)}, "");
            if (entry.hit(FaultEffectKind::drop)) continue;
            content.displays.push_back({display.id, display.frame});
        }
        for (const World::WindowRef& ref : world_.windowsFrontToBack()) {
            if (!ref.window) continue;
            const bool shown = world_.isOnScreen(ref);
            if (onScreenOnly && !shown) continue;
            PlatformCall entry(world_, caller_, "capture.shareableWindow", {{"window", std::to_string(ref.window->id)}});
            entry.finish({std::to_string(ref.window->id)}, "");
            if (entry.hit(FaultEffectKind::drop)) continue;
            // Prefers the bounds the window is drawn with and falls back to its frame when the
            // World gives no drawing for it.
            const auto drawn = world_.drawing(ref);
            ShareableWindow window{ref.window->id, drawn ? drawn->bounds : ref.window->frame, ref.window->layer,
                                   ref.app ? ref.app->pid : Pid{0}, shown};
            // A window without an application may still be a panel, whose owner is then reported;
            // otherwise the pid stays 0.
            if (!ref.app)
                if (const PanelState* panel = world_.panel(ref.window->id)) window.ownerPid = panel->owner;
            // A `duplicate` fault sets the total, not the extra copies: a count of 3 lists the
            // window three times.
            const std::uint32_t copies = entry.hit(FaultEffectKind::duplicate) ? entry.effect()->count : 1;
            for (std::uint32_t i = 0; i < copies; ++i) content.windows.push_back(window);
            // Applications come from shown windows with a known owner, once per pid. One without
            // an application entry or bundle identifier is left out although its window is listed.
            if (!shown || !window.ownerPid) continue;
            const bool listed = std::any_of(content.applications.begin(), content.applications.end(),
                                            [&](const ShareableApplication& app) { return app.processID == window.ownerPid; });
            const auto entryOf = world_.applicationEntry(window.ownerPid);
            if (!listed && entryOf && entryOf->bundleIdentifier)
                content.applications.push_back({window.ownerPid, *entryOf->bundleIdentifier});
        }
        reply(std::move(content));
    });
}

// Fills the picture with the desktop's colour and paints the on-screen windows over it as flat
// areas with their drawn alpha, less the excluded ones. Titles and rounded corners appear only in
// window captures.
void LocalCapture::captureDisplay(DisplayId display, Rect source, int pixelWidth, int pixelHeight,
                                  std::vector<WindowNumber> excluding, MainQueue& queue, ImageReply reply) {
    PlatformCall call(world_, caller_, "capture.display", {{"display", std::to_string(display)}}, FaultLatency::toFacade);
    std::string excluded;
    for (WindowNumber window : excluding) excluded += (excluded.empty() ? "" : ",") + std::to_string(window);
    call.finish({std::to_string(display), std::to_string(pixelWidth), std::to_string(pixelHeight),
                 "excluding=" + excluded},
                "");
    std::optional<CaptureError> error;
    if (call.hit(FaultEffectKind::error) || call.hit(FaultEffectKind::null))
        error = captureFailure(call, "The operation couldn't be completed. (no image)");
    // value:"size:<w>x<h>": a picture of another size than asked (a stale one).
    std::optional<std::pair<int, int>> otherSize;
    if (const std::string shape = captureFaultText(call); shape.rfind("size:", 0) == 0) {
        int w = 0, h = 0;
        // Text that does not parse or is out of range leaves otherSize empty, and the picture
        // keeps the asked size.
        if (std::sscanf(shape.c_str() + 5, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384)
            otherSize.emplace(w, h);
    }
    queue.after(delayFor(call), [this, alive = alive_, error, display, source, pixelWidth, pixelHeight, otherSize,
                                 excluding = std::move(excluding), reply = std::move(reply)] {
        if (!*alive) return;
        if (error) return reply(*error);
        const DisplayState* screen = world_.display(display);
        if (!screen) return reply(CaptureError{"The display is not available"});
        // Bounds the buffer and keeps the divisions below from zero; the negated comparisons catch
        // NaN as well.
        if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > 16384 || pixelHeight > 16384 ||
            !(source.size.width > 0) || !(source.size.height > 0))
            return reply(CaptureError{"The operation couldn't be completed. (invalid configuration)"});
        CapturePixels out{pixelWidth, pixelHeight, std::vector<std::uint8_t>(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4)};
        const auto& tint = capturePalette[captureDesktopIndex(*screen) % capturePalette.size()];
        out.fill(0, 0, pixelWidth, pixelHeight, {tint[0], tint[1], tint[2], 255}, 1);
        const double sx = pixelWidth / source.size.width, sy = pixelHeight / source.size.height;
        // `source` is relative to the display, while windows are placed in global points. For a
        // display at x 1440 and a source at 100, left is 1540, and a window edge at 1600 falls on
        // pixel 120 at scale 2.
        const double left = screen->frame.origin.x + source.origin.x, top = screen->frame.origin.y + source.origin.y;
        auto windows = world_.windowsFrontToBack();
        // Runs from back to front so that nearer windows cover those behind them.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (!it->window || !world_.isOnScreen(*it)) continue;
            if (std::find(excluding.begin(), excluding.end(), it->window->id) != excluding.end()) continue;
            const auto drawn = world_.drawing(*it);
            if (!drawn || drawn->alpha <= 0) continue;
            Rect area = drawn->bounds;
            // Only the part inside the clip is painted, and a window clipped away entirely is
            // skipped.
            if (drawn->clip) area = area.intersection(*drawn->clip);
            if (area.isEmpty()) continue;
            const auto px = [&](double x) { return static_cast<int>(std::lround((x - left) * sx)); };
            const auto py = [&](double y) { return static_cast<int>(std::lround((y - top) * sy)); };
            const auto colour = world_.state().blankWindows.count(it->window->id) ? std::array<std::uint8_t, 4>{236, 236, 236, 255}
                                                                                    : contentColour(it->window->id);
            out.fill(px(area.minX()), py(area.minY()), px(area.maxX()), py(area.maxY()), colour, drawn->alpha);
        }
        // The picture of another size shows only the desktop colour; the windows painted above are
        // discarded.
        if (otherSize) {
            const auto [w, h] = *otherSize;
            CapturePixels other{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
            other.fill(0, 0, w, h, {tint[0], tint[1], tint[2], 255}, 1);
            return reply(Image::rgba(w, h, std::move(other.bytes)));
        }
        reply(Image::rgba(pixelWidth, pixelHeight, std::move(out.bytes)));
    });
}

// Pictures the whole window scaled to the asked size. It is drawn from the window's own state
// without regard to what is on screen, so a covered window still comes out complete.
void LocalCapture::captureWindow(WindowNumber window, WindowCaptureOptions options, MainQueue& queue, ImageReply reply) {
    PlatformCall call(world_, caller_, "capture.window", {{"window", std::to_string(window)}}, FaultLatency::toFacade);
    call.finish({std::to_string(window), std::to_string(options.width), std::to_string(options.height)}, "");
    if (call.hit(FaultEffectKind::hung)) return held_.push_back(std::make_shared<ImageReply>(std::move(reply)));
    std::optional<CaptureError> error;
    if (call.hit(FaultEffectKind::error) || call.hit(FaultEffectKind::null))
        error = captureFailure(call, "The operation couldn't be completed. (no image)");
    const bool black = captureFaultText(call) == "black";
    queue.after(delayFor(call), [this, alive = alive_, error, window, options, black, reply = std::move(reply)] {
        if (!*alive) return;
        if (error) return reply(*error);
        if (!world_.state().trust.screenCapture.count(caller_.bundle)) return reply(captureRefused());
        World::WindowRef ref = world_.window(window);
        if (!ref.window) return reply(CaptureError{"The window is not available"});
        const int width = options.width, height = options.height;
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
            return reply(CaptureError{"The operation couldn't be completed. (invalid configuration)"});
        // The source is in the window's own points, so it starts at 0, 0 and not at the frame's
        // position on the display.
        const Rect whole{0, 0, ref.window->frame.size.width, ref.window->frame.size.height};
        reply(Image::rgba(width, height,
                          windowPicture(*ref.window, world_.state().blankWindows.count(window) != 0, black,
                                        world_.state().appearance.dark, whole, width, height)));
    });
}

// Like captureWindow, but for the part `sourceRect` of the window, and with the domain and a code
// on its errors. A `null` fault here gives an output without an image instead of an error.
void LocalCapture::captureWindowRegion(WindowNumber window, WindowRegionOptions options, MainQueue& queue,
                                       RegionReply reply) {
    PlatformCall call(world_, caller_, "capture.region", {{"window", std::to_string(window)}}, FaultLatency::toFacade);
    call.finish({std::to_string(window), std::to_string(options.width), std::to_string(options.height)}, "");
    if (call.hit(FaultEffectKind::hung)) return held_.push_back(std::make_shared<RegionReply>(std::move(reply)));
    std::optional<CaptureError> error;
    if (call.hit(FaultEffectKind::error))
        error = CaptureError{"The operation couldn't be completed.", std::string(captureErrorDomain), call.effect()->code};
    const bool noImage = call.hit(FaultEffectKind::null);
    const std::string shape = captureFaultText(call);
    queue.after(delayFor(call), [this, alive = alive_, error, window, options, noImage, shape, reply = std::move(reply)] {
        if (!*alive) return;
        if (error) return reply(*error);
        if (!world_.state().trust.screenCapture.count(caller_.bundle)) return reply(captureRefused());
        World::WindowRef ref = world_.window(window);
        if (!ref.window) return reply(CaptureError{"The window is not available", std::string(captureErrorDomain), -3815});
        // Comes after the trust and window checks, so a refusal or a missing window is reported
        // ahead of the empty output.
        if (noImage) return reply(RegionCaptureOutput{});
        int width = options.width, height = options.height;
        // Unlike in captureDisplay, the region itself is drawn at the other size. Numbers that
        // cannot be read leave the asked ones in place, and the range check below covers the
        // result.
        if (shape.starts_with("size:")) std::sscanf(shape.c_str(), "size:%dx%d", &width, &height);
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !(options.sourceRect.size.width > 0) ||
            !(options.sourceRect.size.height > 0))
            return reply(CaptureError{"The operation couldn't be completed. (invalid configuration)",
                                      std::string(captureErrorDomain), -3802});
        std::vector<std::uint8_t> bytes =
            windowPicture(*ref.window, world_.state().blankWindows.count(window) != 0, shape == "black",
                          world_.state().appearance.dark, options.sourceRect, width, height);
        if (shape.starts_with("boundary:")) {
            // Each listed row opaque from its column, clear before it; rows
            // past the list opaque from the left.
            std::vector<int> columns;
            // Starts at 9, the length of "boundary:". The text "boundary:3,-1,0" yields 3, -1 and
            // 0: the first row is clear in columns 0 to 2, the second is clear throughout and the
            // third is opaque.
            for (std::size_t at = 9; at < shape.size();) {
                const std::size_t comma = std::min(shape.find(',', at), shape.size());
                columns.push_back(std::atoi(shape.substr(at, comma - at).c_str()));
                at = comma + 1;
            }
            CapturePixels patch{width, height, std::vector<std::uint8_t>(bytes.size())};
            const auto colour = contentColour(window);
            for (int y = 0; y < height; ++y) {
                const int from = y < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(y)] : 0;
                // A negative column leaves the row fully clear; a column at or past the width does
                // too, since `fill` then has nothing to cover.
                if (from >= 0) patch.fill(from, y, width, y + 1, colour, 1);
            }
            bytes = std::move(patch.bytes);
        }
        reply(RegionCaptureOutput{Image::rgba(width, height, std::move(bytes))});
    });
}

// The scale of the display that shares the largest area with the window. With 300 × 200 points on
// a display of scale 1 and 500 × 200 on one of scale 2, the answer is 2. On a tie the first
// display wins; a missing window, or one that overlaps no display, gives 1.
double LocalCapture::pointPixelScale(WindowNumber window) {
    World::WindowRef ref = world_.window(window);
    if (!ref.window) return 1;
    double best = 0, scale = 1;
    for (const DisplayState& display : world_.state().displays) {
        const Rect shared = display.frame.intersection(ref.window->frame);
        const double area = shared.width() * shared.height();
        if (area > best) best = area, scale = display.scale;
    }
    return scale;
}

// Answers at once and journals its outcome: "error", "invalid" or the new id. Refused settings use
// up no id.
Result<StreamId, CaptureError> LocalCapture::createStream(const StreamSettings& settings) {
    PlatformCall call(world_, caller_, "capture.stream.create", {{"display", std::to_string(settings.display)}});
    std::string excluded;
    for (const Pid pid : settings.excludedPids) excluded += (excluded.empty() ? "" : ",") + std::to_string(pid);
    char interval[32];
    std::snprintf(interval, sizeof interval, "%.6f", settings.minimumFrameInterval);
    const std::vector<JournalValue> arguments{std::to_string(settings.display), "[" + excluded + "]",
                                              std::to_string(settings.width), std::to_string(settings.height), interval,
                                              std::to_string(settings.queueDepth), settings.showsCursor ? "cursor" : "noCursor",
                                              settings.pixelFormat == StreamSettings::bgraPixelFormat ? "BGRA" : "other"};
    if (call.hit(FaultEffectKind::error)) {
        call.finish(arguments, "error");
        return captureFailure(call, "");
    }
    if (settings.width <= 0 || settings.height <= 0 || settings.width > 16384 || settings.height > 16384 || settings.queueDepth < 1 ||
        settings.pixelFormat != StreamSettings::bgraPixelFormat) {
        call.finish(arguments, "invalid");
        return CaptureError{"The operation couldn't be completed. (invalid configuration)", std::string(captureErrorDomain),
                            -3802};
    }
    // Ids count upwards and an erased stream's id is not handed out again, so a late start or tick
    // for it cannot reach a newer stream.
    const std::uint64_t id = nextStream_++;
    streams_[id].settings = settings;
    call.finish(arguments, std::to_string(id));
    return StreamId{id};
}

// Sets where the stream's frames go; a second call replaces the first output. The executor is kept
// by address, so it must live as long as the stream can post frames.
Result<void, CaptureError> LocalCapture::addOutput(StreamId stream, Executor& executor, FrameOutput output) {
    PlatformCall call(world_, caller_, "capture.stream.addOutput", {{"stream", std::to_string(stream.value)}});
    call.finish({std::to_string(stream.value)}, "");
    if (call.hit(FaultEffectKind::error)) return captureFailure(call, "");
    const auto found = streams_.find(stream.value);
    if (found == streams_.end()) return CaptureError{"The stream is not available", std::string(captureErrorDomain), -3808};
    found->second.executor = &executor;
    // Shared with the posted deliveries, which keep the output they were posted with even if it is
    // replaced or the stream is erased.
    found->second.output = std::make_shared<FrameOutput>(std::move(output));
    return {};
}

// Begins the ticks after the delay. An output is not required yet: captureFrame skips its work
// until one is set.
void LocalCapture::startCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) {
    PlatformCall call(world_, caller_, "capture.stream.start", {{"stream", std::to_string(stream.value)}},
                      FaultLatency::toFacade);
    call.finish({std::to_string(stream.value)}, "");
    std::optional<CaptureError> error;
    if (call.hit(FaultEffectKind::error)) error = captureFailure(call, "");
    // `queue` is captured by reference and used again for the repeating tick, so it must still
    // exist when the delay ends.
    queue.after(delayFor(call), [this, alive = alive_, error, id = stream.value, &queue,
                                 completion = std::move(completion)] {
        if (!*alive) return;
        if (error) return completion(error);
        if (!world_.state().trust.screenCapture.count(caller_.bundle))
            return completion(CaptureError{"The user declined TCCs for application, window, display capture"});
        const auto found = streams_.find(id);
        if (found == streams_.end())
            return completion(CaptureError{"The stream is not available", std::string(captureErrorDomain), -3808});
        Stream& started = found->second;
        const DisplayState* display = world_.display(started.settings.display);
        if (!display) return completion(CaptureError{"The display is not available", std::string(captureErrorDomain), -3815});
        // Starting a running stream succeeds without a second tick, which would otherwise replace
        // the handle that stopCapture cancels.
        if (started.capturing) return completion(std::nullopt);
        started.capturing = true;
        // The longer of the display's period and the asked interval wins: 60 fps with a minimum of
        // 1/30 ticks every 1/30 second. A zero, negative or non-finite rate counts as 60.
        const double period = display->fps > 0 && std::isfinite(display->fps) ? 1 / display->fps : 1.0 / 60;
        started.tick = queue.repeating(std::max(period, started.settings.minimumFrameInterval),
                                       [this, alive, id] {
                                           // Passes the id instead of a reference, because the
                                           // stream may have been erased by the time of a tick.
                                           if (*alive) captureFrame(id);
                                       });
        completion(std::nullopt);
    });
}

// Stops the frames at once and delays only the completion. On success the stream is erased; after
// an `error` fault it stays, stopped, and can be started or stopped again.
void LocalCapture::stopCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) {
    PlatformCall call(world_, caller_, "capture.stream.stop", {{"stream", std::to_string(stream.value)}},
                      FaultLatency::toFacade);
    call.finish({std::to_string(stream.value)}, "");
    std::optional<CaptureError> error;
    if (call.hit(FaultEffectKind::error)) error = captureFailure(call, "");
    bool displayGone = false;
    if (const auto found = streams_.find(stream.value); found != streams_.end()) {
        // No frame after the ask, whatever the answer.
        found->second.tick.cancel();
        found->second.capturing = false;
        {
            // The executor may be taking a frame at this moment, hence the lock. Deliveries
            // already posted find the emptied backlog and return without calling the output.
            std::lock_guard lock(found->second.backlog->mutex);
            found->second.backlog->frames.clear();
        }
        // Has to be read before the erase below, which invalidates `found`.
        displayGone = !world_.display(found->second.settings.display);
        if (!error) streams_.erase(found);
    } else if (!error) {
        error = CaptureError{"The stream is not available", std::string(captureErrorDomain), -3808};
    }
    // A display that went away is reported here although the stream has been erased; an injected
    // error takes precedence.
    if (!error && displayGone)
        error = CaptureError{"The display is not available", std::string(captureErrorDomain), -3815};
    queue.after(delayFor(call), [alive = alive_, error, completion = std::move(completion)] {
        if (*alive && completion) completion(error);
    });
}

std::size_t LocalCapture::capturingStreams() const {
    return static_cast<std::size_t>(
        std::count_if(streams_.begin(), streams_.end(), [](const auto& entry) { return entry.second.capturing; }));
}

// One tick's work: builds a frame, puts it in the backlog and posts one delivery. The text of a
// `value:` fault leaves out or changes a single part, such as the image or the status.
void LocalCapture::captureFrame(std::uint64_t id) {
    const auto found = streams_.find(id);
    // A stream without an output is skipped before the PlatformCall, so such ticks are neither
    // journalled nor hit by faults.
    if (found == streams_.end() || !found->second.capturing || !found->second.output || !found->second.executor) return;
    Stream& stream = found->second;
    PlatformCall call(world_, caller_, "capture.stream.frame", {{"stream", std::to_string(id)}});
    const std::string shape = captureFaultText(call);
    call.finish({std::to_string(id)}, shape);
    CapturedFrame frame;
    if (shape != "noAttachments") {
        FrameAttachments attachments;
        if (shape != "noStatus") attachments.status = shape == "incomplete" ? 1 : 0;
        // Seconds to whole nanoseconds: an uptime of 1.5 becomes 1500000000. A negative uptime
        // counts as 0, since it has no unsigned form.
        if (shape != "noDisplayTime")
            attachments.displayTime = static_cast<std::uint64_t>(std::llround(std::max(0.0, world_.uptime()) * 1e9));
        frame.attachments = attachments;
    }
    if (shape != "noImage") {
        auto drawn = renderDisplayFrame(world_, stream.settings.display, stream.settings.width, stream.settings.height,
                                        stream.settings.excludedPids);
        // A display that went shows nothing more; its stop reports it.
        if (!drawn) return;
        PixelBuffer buffer{drawn->width, drawn->height, drawn->bytesPerRow, nullptr};
        // With "noBase" the buffer keeps its size and row length but has no bytes, so the two can
        // be told apart from a frame without an image.
        if (shape != "noBase") buffer.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(drawn->bytes));
        frame.image = std::move(buffer);
    }
    {
        std::lock_guard lock(stream.backlog->mutex);
        stream.backlog->frames.push_back(std::move(frame));
        // Drops the oldest frames when the executor falls behind: at depth 3 a fourth waiting
        // frame pushes out the first. At least one frame is kept.
        while (stream.backlog->frames.size() > static_cast<std::size_t>(std::max(1, stream.settings.queueDepth)))
            stream.backlog->frames.pop_front();
    }
    // Holds the backlog and output by shared ownership and not the stream, which may be erased
    // before the executor gets here.
    stream.executor->post([backlog = stream.backlog, output = stream.output] {
        // The frame is moved out under the lock and delivered after it is released, so a slow
        // output does not hold up the next tick. After frames were dropped there are more
        // deliveries than frames, and the surplus ones find nothing and return.
        std::optional<CapturedFrame> next;
        {
            std::lock_guard lock(backlog->mutex);
            if (backlog->frames.empty()) return;
            next = std::move(backlog->frames.front());
            backlog->frames.pop_front();
        }
        (*output)(*next);
    });
}

}  // namespace kestrune::sim
