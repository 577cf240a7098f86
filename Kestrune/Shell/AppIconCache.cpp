/*
 * Finds, scales and keeps application icons under an application key. icon() fills a missing entry
 * through loadIcon() and renderColor(), and derives the grey variant from the stored colour one
 * when first asked. An entry stays until forget() is called with an application that has the same
 * key.
 */
#include "Kestrune/Shell/AppIconCache.hpp"

#include "Kestrune/Shell/CairoImage.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

std::string appIconKey(const RunningApp& app) {
    return app.bundleIdentifier ? *app.bundleIdentifier : "pid:" + std::to_string(app.pid);
}

std::optional<Image> AppIconCache::loadIcon(const AppIconWindow& window) {
    // The pid may now belong to another application; its key tells.
    if (const auto running = workspace_.application(window.pid);
        running && appIconKey(*running) == window.appKey && AppIconSlots::hasApplicationBundle(running->bundleURL))
        if (auto icon = workspace_.icon(window.pid)) return icon;
    // A "pid:" key stands for an application without a bundle id, so there is nothing to look up
    // by bundle.
    if (window.appKey.starts_with("pid:")) return std::nullopt;
    const auto url = workspace_.urlForBundleIdentifier(window.appKey);
    if (!AppIconSlots::hasApplicationBundle(url)) return std::nullopt;
    return workspace_.iconForFile(*url);
}

std::optional<Image> AppIconCache::renderColor(const Image& source) {
    return cairoScaledImage(source, side, side, CAIRO_FILTER_BEST);
}

std::optional<Image> AppIconCache::renderMono(const Image& color) {
    if (!color.drawable()) return std::nullopt;
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(color.pixelWidth) * color.pixelHeight * 4);
    const std::vector<std::uint8_t>& bytes = *color.pixels;
    for (int y = 0; y < color.pixelHeight; ++y)
        for (int x = 0; x < color.pixelWidth; ++x) {
            // Source rows may be padded, hence `bytesPerRow`; the output is packed at four bytes
            // per pixel.
            const std::size_t from = static_cast<std::size_t>(y) * color.bytesPerRow + static_cast<std::size_t>(x) * 4;
            const std::size_t to = (static_cast<std::size_t>(y) * color.pixelWidth + x) * 4;
            // Premultiplied channels stay premultiplied: the weights sum to 1.
            const double luminance = 0.2126 * bytes[from] + 0.7152 * bytes[from + 1] + 0.0722 * bytes[from + 2];
            // The cap keeps floating-point excess from wrapping past 255. A half-transparent red
            // of (128, 0, 0, 128) gives 27.2, so it becomes (27, 27, 27, 128).
            const auto level = static_cast<std::uint8_t>(std::lround(std::min(luminance, 255.0)));
            grey[to] = grey[to + 1] = grey[to + 2] = level;
            grey[to + 3] = bytes[from + 3];
        }
    Image out = Image::rgba(color.pixelWidth, color.pixelHeight, std::move(grey));
    // The logical size is carried over separately because the new image is built from pixel
    // dimensions alone.
    out.size = color.size;
    return out;
}

std::optional<Image> AppIconCache::icon(const AppIconWindow& window, bool mono) {
    if (!entries_.contains(window.appKey)) {
        // An entry is made only when both loading and scaling succeed, so the map holds no empty
        // icons.
        if (const auto source = loadIcon(window))
            if (auto color = renderColor(*source)) entries_.emplace(window.appKey, Entry{std::move(*color), std::nullopt});
    }
    const auto found = entries_.find(window.appKey);
    if (found == entries_.end()) return std::nullopt;
    if (!mono) return found->second.color;
    if (found->second.mono) return found->second.mono;
    auto grey = renderMono(found->second.color);
    if (!grey) return std::nullopt;
    // Stored in the entry beside the colour image, so erasing the entry drops both variants
    // together.
    found->second.mono = grey;
    return grey;
}

void AppIconCache::forget(const RunningApp& app) { entries_.erase(appIconKey(app)); }

}  // namespace kestrune
