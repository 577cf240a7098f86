/*
 * Walks a canvas once to record its tiled windows and its focus, then answers questions about that
 * same canvas by binary search. A question about another canvas, or one asked while nothing is
 * kept, walks the strip on the spot by the same rules. The kept canvas is recognised by its
 * address alone, so changes to the strip go unnoticed until the facts are read again.
 */
#include "Kestrune/TileHosting/PassStripFacts.hpp"

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"

#include <algorithm>

namespace kestrune {

namespace {

/// The tiled window at the focus index, clamped to the tiled windows.
std::optional<WindowNumber> focusedTiled(const Canvas& canvas, std::int64_t count, WindowNumber at, WindowNumber last) {
    if (count == 0) return std::nullopt;
    // With three tiled windows, index 1 gives the second, index 5 the last, and index -2 counts as
    // 0.
    return std::max<std::int64_t>(canvas.focusedIndex, 0) >= count ? last : at;
}

}  // namespace

void PassStripFacts::keep(const Canvas& canvas) {
    canvas_ = &canvas;
    tiled_.clear();
    strip_.clear();
    display_.reset();
    const std::int64_t focusIndex = std::max<std::int64_t>(canvas.focusedIndex, 0);
    std::int64_t index = 0;
    WindowNumber atFocus = 0;
    WindowNumber last = 0;
    for (const auto& window : canvas.windows) {
        if (!WindowClass::tiled(*window)) continue;
        tiled_.push_back({window->windowID, tiled_.size(), window.get()});
        strip_.push_back(window);
        // The focus index counts tiled windows only: with an untiled window first on the strip,
        // index 0 still names the first tiled one.
        if (index == focusIndex) atFocus = window->windowID;
        last = window->windowID;
        ++index;
    }
    focused_ = focusedTiled(canvas, index, atFocus, last);
    // By number, then along the strip: the first of a number comes first. A
    // strip is most often in the order its windows were numbered.
    const auto byNumber = [](const Tiled& a, const Tiled& b) {
        return a.window != b.window ? a.window < b.window : a.order < b.order;
    };
    if (!std::is_sorted(tiled_.begin(), tiled_.end(), byNumber)) std::sort(tiled_.begin(), tiled_.end(), byNumber);
}

void PassStripFacts::stop() {
    canvas_ = nullptr;
    tiled_.clear();
    strip_.clear();
    focused_.reset();
    display_.reset();
}

const PassStripFacts::DisplayAnswers* PassStripFacts::displayAnswers(const std::string& display,
                                                                     bool hostingFailed) const {
    if (!display_ || display_->display != display || display_->hostingFailed != hostingFailed) return nullptr;
    return &*display_;
}

void PassStripFacts::keepDisplayAnswers(DisplayAnswers answers) {
    // Without a kept strip no stop is due that would clear the answers, so they are dropped.
    if (canvas_) display_ = std::move(answers);
}

PassStripFacts::Facts PassStripFacts::read(const Canvas& canvas, WindowNumber window) const {
    if (canvas_ == &canvas) {
        const auto found = std::lower_bound(tiled_.begin(), tiled_.end(), window,
                                            [](const Tiled& entry, WindowNumber wid) { return entry.window < wid; });
        // The search stops at the first number not below the one asked for, which may be a larger
        // one or the end.
        const bool known = found != tiled_.end() && found->window == window;
        return {known ? found->held : nullptr, focused_ == window};
    }
    Facts facts;
    const std::int64_t focusIndex = std::max<std::int64_t>(canvas.focusedIndex, 0);
    std::int64_t index = 0;
    WindowNumber atFocus = 0;
    WindowNumber last = 0;
    for (const auto& each : canvas.windows) {
        if (!WindowClass::tiled(*each)) continue;
        // The first of a repeated number wins, as it does in the sorted list.
        if (each->windowID == window && !facts.tiled) facts.tiled = each.get();
        if (index == focusIndex) atFocus = each->windowID;
        last = each->windowID;
        ++index;
    }
    facts.focused = focusedTiled(canvas, index, atFocus, last) == window;
    return facts;
}

}  // namespace kestrune
