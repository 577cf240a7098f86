/*
 * Keeps what is learned about one window's sizes and applies it to the width it asks for. After a
 * size write the note, raise and lower methods turn the window's answer into limits, ignoring
 * small differences so that a repeated answer does not count as a change. The clamp reads the
 * main-axis limits, and a user's own resize drops the ones it contradicts.
 */
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"

#include <cmath>
#include <utility>

namespace kestrune {

namespace {

constexpr double sameAnswer = 0.0001;
constexpr double crossInsistence = 12;
constexpr double limitStep = 1;
constexpr double mainShortfall = 32;

}  // namespace

// The parameter `app` is moved from first, so `pid` and `hiddenByApp` read `this->app`; that
// relies on `app` being declared before them in the class.
ManagedWindow::ManagedWindow(RunningApp app, AXElement element, WindowNumber windowID, std::string title,
                             double requestedWidth)
    : app(std::move(app)),
      pid(this->app.pid),
      element(element),
      windowID(windowID),
      requestedWidth(requestedWidth),
      hiddenByApp(this->app.hidden),
      lastKnownTitle(std::move(title)) {}

std::shared_ptr<ManagedWindow> ManagedWindow::create(RunningApp app, AXElement element, WindowNumber windowID,
                                                     std::string title, double requestedWidth) {
    return std::make_shared<ManagedWindow>(std::move(app), element, windowID, std::move(title), requestedWidth);
}

void ManagedWindow::setFloating(bool floating) {
    isFloating_ = floating;
    if (floating) {
        nativeFullscreenResumed = false;
    } else {
        lastFloatFocus.reset();
    }
}

double ManagedWindow::clampedRequestedWidth() const {
    double width = requestedWidth;
    const double low = minMain.value_or(0);
    if (width < low) width = low;
    const double high = maxMain.value_or(std::numeric_limits<double>::max());
    // With a minimum of 600 and a maximum of 400, a request of 500 ends as 400.
    if (width > high) width = high;
    return width;
}

void ManagedWindow::adoptUserWidth(double width) {
    // A width that is not a number would spread into every layout built from it.
    if (!std::isfinite(width)) return;
    requestedWidth = width;
    if (maxMain && *maxMain < width) maxMain.reset();
    if (minMain && *minMain > width) minMain.reset();
}

bool ManagedWindow::noteCrossAnswer(double asked, double got) {
    if (!std::isfinite(asked) || !std::isfinite(got)) return false;
    if (std::abs(got - asked) <= sameAnswer) return false;
    // An overshoot of more than 12 counts as a minimum: asked 300, got 340 records 340, while got
    // 310 is merely kept as the latest answer below.
    if (got > asked + crossInsistence) {
        if ((!minCross && got > limitStep) || (minCross && got > *minCross + limitStep)) {
            minCross = got;
            return true;
        }
        return false;
    }
    if (stackRealCross && std::abs(stackRealCross->asked - asked) <= sameAnswer &&
        std::abs(stackRealCross->got - got) <= sameAnswer) {
        return false;
    }
    stackRealCross = CrossAnswer{asked, got};
    return true;
}

bool ManagedWindow::raiseMinMain(double got) {
    if (!std::isfinite(got)) return false;
    if ((!minMain && got > limitStep) || (minMain && got > *minMain + limitStep)) {
        minMain = got;
        return true;
    }
    return false;
}

bool ManagedWindow::lowerMaxMain(double got, double asked) {
    if (!std::isfinite(got)) return false;
    // A shortfall must exceed 32 to show a maximum: asked 1000, got 960 sets 960, but got 970
    // changes nothing. A NaN in `asked` fails the comparison and ends here too.
    if (!(got > 0 && asked - got > mainShortfall)) return false;
    if ((!maxMain && got < std::numeric_limits<double>::max()) || (maxMain && got < *maxMain - limitStep)) {
        maxMain = got;
        return true;
    }
    return false;
}

void ManagedWindow::resetPortrait() {
    // Cancelled while the handle is still held; after the reset there would be nothing left to
    // cancel through.
    if (portraitCapture) portraitCapture->cancel();
    portraitCapture.reset();
    portraitSnapshot.reset();
    portraitPeek.reset();
}

void ManagedWindow::resetPresenceEvidence() {
    missingPasses = 0;
    missingSince.reset();
    multiSpaceObservedSince.reset();
    deferredReincarnationSince.reset();
}

}  // namespace kestrune
