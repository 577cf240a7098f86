/*
 * Keeps each panel's pixels in step with the patches presented for it, and picks the display scale
 * for a rectangle. Kept pixels take one of two forms: the shared byte buffer of a whole patch, or
 * a word vector held here. The buffer becomes words only when a reader or a further patch needs
 * them, so replacing the whole picture copies no pixels.
 */
#include "Sim/World/World.hpp"

#include <bit>
#include <cstring>
#include <span>

namespace kestrune::sim {

// Patches carry little-endian words; the simulated Mac and its programs share
// one machine, whose words these are.
static_assert(std::endian::native == std::endian::little, "panel content is kept as the machine's own words");

namespace {

/// The kept bytes of a whole hand as words, in place of the bytes.
void wordsInPlaceOfWhole(std::vector<std::uint32_t>& words, std::shared_ptr<const std::vector<std::uint8_t>>& whole) {
    if (!whole) return;
    const auto* first = reinterpret_cast<const std::uint32_t*>(whole->data());
    words.assign(first, first + whole->size() / 4);
    whole.reset();
}

}  // namespace

const std::vector<std::uint32_t>& World::keptWords(KeptPanelPixels& kept) {
    wordsInPlaceOfWhole(kept.words, kept.whole);
    return kept.words;
}

// Null if the panel is gone or has had no content. The pointer leads to the kept words themselves,
// so later content can change what it shows.
const std::vector<std::uint32_t>* World::panelPixels(WindowNumber number) const {
    const auto panel = state_.panels.find(number);
    if (panel == state_.panels.end() || !panel->second.content) return nullptr;
    const auto kept = panelPixels_.find(number);
    if (kept == panelPixels_.end()) return nullptr;
    return &keptWords(kept->second);
}

void World::keepContentPixels(KeptPanelPixels& kept, const std::optional<PanelContentInfo>& before,
                              const PanelContent& content) {
    const auto width = static_cast<std::size_t>(content.pixelWidth);
    const auto count = width * static_cast<std::size_t>(content.pixelHeight);
    // The dimensions are compared as well as the count: going from 200 by 100 to 100 by 200 keeps
    // 20000 words but moves every row.
    const bool resized = !before || before->pixelWidth != content.pixelWidth ||
                         before->pixelHeight != content.pixelHeight || before->scale != content.scale;
    const std::size_t keptCount = kept.whole ? kept.whole->size() / 4 : kept.words.size();
    const auto whole = [&](const PanelContentPatch& patch) {
        return patch.x == 0 && patch.y == 0 && patch.width == content.pixelWidth && patch.height == content.pixelHeight;
    };
    auto patches = std::span<const PanelContentPatch>(content.patches);
    // A whole first patch replaces what was kept, shared as it was handed.
    if (!patches.empty() && whole(patches.front())) {
        kept.whole = patches.front().bytes;
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<std::uint32_t>().swap(kept.words);
        patches = patches.subspan(1);
    } else if (resized || keptCount != count) {
        // A new size starts clear.
        kept.whole.reset();
        kept.words.assign(count, 0);
    }
    // Later patches are written in place, and the shared buffer is const, so it is first copied
    // into words.
    if (!patches.empty()) wordsInPlaceOfWhole(kept.words, kept.whole);
    for (const auto& patch : patches) {
        const auto rowWords = static_cast<std::size_t>(patch.width);
        const std::uint8_t* source = patch.bytes->data();
        for (std::int32_t row = 0; row < patch.height; ++row) {
            // Patch rows are packed without padding. In a picture 100 wide, row 2 of a patch at x
            // 10, y 5 starts at word (5 + 2) * 100 + 10 = 710.
            std::uint32_t* target = kept.words.data() + (static_cast<std::size_t>(patch.y + row) * width) +
                                    static_cast<std::size_t>(patch.x);
            std::memcpy(target, source + static_cast<std::size_t>(row) * rowWords * 4, rowWords * 4);
        }
    }
}

void World::keepPanelContent(WindowNumber number, const PanelContent& content) {
    PanelState* state = panel(number);
    if (!state) return;
    // Must come before state->content is replaced: the old size held there is what reveals a
    // resize.
    keepContentPixels(panelPixels_[number], state->content, content);
    // The presented picture holds frames and alphas, not pixels: nothing to present.
    state->content = PanelContentInfo{content.generation, content.pixelWidth, content.pixelHeight, content.scale};
}

double World::backingScaleOf(const Rect& frame) const {
    double best = 0;
    double scale = 1;
    for (const auto& display : state_.displays) {
        const Rect overlap = display.frame.intersection(frame);
        const double area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        // The largest overlap wins and the earlier display wins a tie; a frame touching no display
        // gets scale 1.
        if (area > best) {
            best = area;
            scale = display.scale;
        }
    }
    return scale;
}

}  // namespace kestrune::sim
