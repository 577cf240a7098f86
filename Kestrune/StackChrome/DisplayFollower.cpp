/*
 * Owns one display link and runs the frame closure, under an operation label, on each tick. start
 * makes the link on demand and unpauses it, pause keeps it for later, and the destructor
 * invalidates it.
 */
#include "Kestrune/StackChrome/DisplayFollower.hpp"

namespace kestrune {

DisplayFollower::DisplayFollower(DisplayLink& links, Workspace& workspace, MainQueue& mainQueue,
                                 MainThreadOperationLabels& labels, std::function<void()> onFrame)
    : links_(links), workspace_(workspace), mainQueue_(mainQueue), labels_(labels), onFrame_(std::move(onFrame)) {}

// The link's callback reaches this object: it must not outlive it.
DisplayFollower::~DisplayFollower() {
    if (link_) links_.invalidate(*link_);
}

void DisplayFollower::start() {
    if (!link_) {
        const std::optional<Screen> main = workspace_.mainScreen();
        if (!main || !main->number) return;
        link_ = links_.create(*main->number, mainQueue_, RunLoopMode::common, [this](double, double) { fire(); });
        if (!link_) return;
    }
    // A kept link is resumed as it is, so the follower stays on its first display even if the main
    // screen has changed.
    links_.start(*link_);
    paused_ = false;
}

void DisplayFollower::pause() {
    if (!link_) return;
    links_.pause(*link_);
    paused_ = true;
}

void DisplayFollower::fire() {
    // Calling an empty std::function would throw.
    if (!onFrame_) return;
    const OperationLabelScope label(labels_, frameLabel);
    onFrame_();
}

}  // namespace kestrune
