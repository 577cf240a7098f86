/*
 * Keeps at most one display link and turns its frames into calls of the tick callback. The pause
 * flag and the link together decide whether a start resumes, keeps or replaces the link. The
 * destructor invalidates it because the link's callback holds a raw pointer to this object.
 */
#include "Kestrune/Motion/ScrollCadenceTicker.hpp"

namespace kestrune {

ScrollCadenceTicker::ScrollCadenceTicker(DisplayLink& links, MainQueue& mainQueue, std::function<void()> onTick,
                                         MainThreadOperationLabels* labels)
    : links_(links), mainQueue_(mainQueue), onTick_(std::move(onTick)), labels_(labels) {}

ScrollCadenceTicker::~ScrollCadenceTicker() {
    if (link_) links_.invalidate(*link_);
}

void ScrollCadenceTicker::start(DisplayId displayID) {
    // A link running on display 1 stays there even when display 2 is asked for; once paused, the
    // same request replaces it.
    if (link_ && (!paused_ || screenID_ == displayID)) {
        if (paused_) links_.start(*link_);
        paused_ = false;
        return;
    }
    if (link_) links_.invalidate(*link_);
    link_ = links_.create(displayID, mainQueue_, RunLoopMode::common,
                          [this](double timestamp, double target) { tick(timestamp, target); });
    screenID_ = displayID;
    if (!link_) return;
    links_.start(*link_);
    paused_ = false;
}

void ScrollCadenceTicker::pause() {
    if (link_ && !paused_) links_.pause(*link_);
    paused_ = true;
    lastRefresh_.reset();
}

void ScrollCadenceTicker::stop() {
    if (link_) links_.invalidate(*link_);
    link_.reset();
    screenID_.reset();
    lastRefresh_.reset();
    paused_ = true;
}

void ScrollCadenceTicker::tick(double timestamp, double targetTimestamp) {
    // Stored before the callback, which can then read this frame: times 10.000 and 10.008 give an
    // interval of 0.008.
    lastRefresh_ = Refresh{timestamp, targetTimestamp - timestamp};
    if (!onTick_) return;
    if (!labels_) {
        onTick_();
        return;
    }
    OperationLabelScope label(*labels_, "display tick");
    onTick_();
}

}  // namespace kestrune
