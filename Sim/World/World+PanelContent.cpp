#include "Sim/World/World.hpp"

#include <bit>
#include <cstring>
#include <span>

namespace kestrune::sim {

// Patches carry little-endian words; the simulated Mac and its programs share
// one machine, whose words these are.
static_assert(std::endian::native == std::endian::little, "panel content is kept as the machine's own words");

const std::vector<std::uint32_t>* World::panelPixels(WindowNumber number) const {
    const auto panel = state_.panels.find(number);
    if (panel == state_.panels.end() || !panel->second.content) return nullptr;
    const auto kept = panelPixels_.find(number);
    return kept == panelPixels_.end() ? nullptr : &kept->second;
}

void World::keepPanelContent(WindowNumber number, const PanelContent& content) {
    PanelState* state = panel(number);
    if (!state) return;
    const PanelContentInfo info{content.generation, content.pixelWidth, content.pixelHeight, content.scale};
    auto& pixels = panelPixels_[number];
    const auto width = static_cast<std::size_t>(content.pixelWidth);
    const auto count = width * static_cast<std::size_t>(content.pixelHeight);
    const bool resized = !state->content || state->content->pixelWidth != info.pixelWidth ||
                         state->content->pixelHeight != info.pixelHeight || state->content->scale != info.scale;
    // A new size starts clear, unless its first patch is the whole picture.
    const auto whole = [&](const PanelContentPatch& patch) {
        return patch.x == 0 && patch.y == 0 && patch.width == content.pixelWidth && patch.height == content.pixelHeight;
    };
    auto patches = std::span<const PanelContentPatch>(content.patches);
    if (resized || pixels.size() != count) {
        if (!patches.empty() && whole(patches.front())) {
            const auto* words = reinterpret_cast<const std::uint32_t*>(patches.front().bytes->data());
            pixels.assign(words, words + count);
            patches = patches.subspan(1);
        } else {
            pixels.assign(count, 0);
        }
    }
    for (const auto& patch : patches) {
        const auto rowWords = static_cast<std::size_t>(patch.width);
        const std::uint8_t* source = patch.bytes->data();
        for (std::int32_t row = 0; row < patch.height; ++row) {
            std::uint32_t* target = pixels.data() + (static_cast<std::size_t>(patch.y + row) * width) +
                                    static_cast<std::size_t>(patch.x);
            std::memcpy(target, source + static_cast<std::size_t>(row) * rowWords * 4, rowWords * 4);
        }
    }
    // The presented picture holds frames and alphas, not pixels: nothing to present.
    state->content = info;
}

double World::backingScaleOf(const Rect& frame) const {
    double best = 0;
    double scale = 1;
    for (const auto& display : state_.displays) {
        const Rect overlap = display.frame.intersection(frame);
        const double area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        if (area > best) {
            best = area;
            scale = display.scale;
        }
    }
    return scale;
}

}  // namespace kestrune::sim
