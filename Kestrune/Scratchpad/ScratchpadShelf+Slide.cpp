/*
 * Moves the shelf by changing pad.slideDY over time and writing it into the containers.
 * slideScratchpad replaces any running timer with a new one; each tick sets slideDY, then rewrites
 * the translations and the backdrop's alpha, which both read it. The last tick drops the timer and
 * runs the pending completion.
 */
#include "Kestrune/Scratchpad/ScratchpadShelf.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/Scratchpad/Scratchpad.hpp"
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

#include <cmath>

// The slide moves only container translations (one bridged call per member
// whose translation changed, skipped through `written`) and the backdrop's
// alpha; frames are the layout pass's.

namespace kestrune {

void ScratchpadShelf::slideScratchpad(double to, double duration) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    if (pad.slideTimer) pad.slideTimer->cancel();
    pad.slideTimer.reset();
    const auto display =
        pad.displayUUID ? displayInfoForUUID(context.displayModel(), *pad.displayUUID) : std::nullopt;
    ScratchpadSlide slide;
    // Starting from the current slideDY lets a slide replace a running one without a jump.
    slide.from = pad.slideDY;
    slide.to = to;
    slide.distance = display ? std::max(1.0, display->frameFull.height()) : 1.0;
    slide.start = context.host().processInfo().uptime();
    slide.duration = duration;
    std::weak_ptr<WindowManager> weak = manager_.weak_from_this();
    pad.slideTimer = context.host().mainQueue().repeating(ScratchpadSlide::tickSeconds, [weak, slide] {
        if (auto manager = weak.lock()) manager->scratchpadSlideTick(slide);
    });
    // An inward slide drops the completion left by the slide it interrupted, so that work can't
    // run once the members are back.
    if (slide.inward()) pad.slideCompletion = nullptr;
}

void ScratchpadShelf::scratchpadSlideTick(const ScratchpadSlide& slide) {
    Scratchpad& pad = this->pad();
    ProcessContext& context = manager_.context();
    // A display unplugged mid-slide ends it where it is; a hide then finishes at once.
    const bool connected =
        pad.displayUUID && displayInfoForUUID(context.displayModel(), *pad.displayUUID).has_value();
    const double p = connected ? slide.progress(context.host().processInfo().uptime()) : 1.0;
    if (!connected) {
        if (pad.slideTimer) pad.slideTimer->cancel();
        pad.slideTimer.reset();
        if (auto completion = std::exchange(pad.slideCompletion, nullptr)) completion();
        return;
    }
    const double offset = slide.offset(p);
    // A non-finite offset keeps the last good slideDY.
    if (std::isfinite(offset)) pad.slideDY = offset;
    applyScratchpadTransforms();
    if (pad.backdrop)
        context.host().panels().setAlpha(pad.backdrop->panel, slide.backdropAlpha(backdropOpacity(), pad.slideDY));
    if (p < 1) return;
    // The timer is dropped and the completion taken out before it runs, so it can start another
    // slide and can't run twice. The slide lives in the timer's callback, so it mustn't be read
    // past this point.
    if (pad.slideTimer) pad.slideTimer->cancel();
    pad.slideTimer.reset();
    auto completion = std::exchange(pad.slideCompletion, nullptr);
    if (completion) completion();
}

std::vector<std::shared_ptr<ManagedWindow>> ScratchpadShelf::visibleMembers(bool withParked) const {
    const Scratchpad& pad = this->pad();
    std::vector<std::shared_ptr<ManagedWindow>> out;
    for (const auto& list : {pad.canvas->tiledWindows(), pad.canvas->floatingWindows()})
        for (const auto& window : list)
            if ((withParked || !window->parked) && pad.isMember(window->windowID)) out.push_back(window);
    return out;
}

void ScratchpadShelf::applyScratchpadTransforms() {
    const Scratchpad& pad = this->pad();
    // The at() lookup relies on visibleMembers having filtered by membership; parked members are
    // left out.
    for (const auto& window : visibleMembers(false))
        applyScratchpadTransform(window->windowID, pad.members().at(window->windowID).space);
}

void ScratchpadShelf::applyScratchpadTransform(WindowNumber window, SpaceId container) {
    Scratchpad& pad = this->pad();
    const auto base = pad.baseDX.find(window);
    const Point wanted{base == pad.baseDX.end() ? 0 : base->second, pad.slideDY};
    if (!std::isfinite(wanted.x) || !std::isfinite(wanted.y)) return;
    const auto known = pad.written.find(window);
    if (known != pad.written.end() && known->second == wanted) return;
    // The translation is the negated offset: baseDX -536 with slideDY 900 becomes (536, -900). A
    // failed write forgets the record, so the next tick tries again instead of taking it as done.
    if (manager_.context().spaceMover().setTransform(container, AffineTransform::translation(-wanted.x, -wanted.y)))
        pad.written[window] = wanted;
    else pad.written.erase(window);
}

}  // namespace kestrune
