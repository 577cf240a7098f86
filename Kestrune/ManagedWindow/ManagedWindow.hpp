#pragma once

// The record of one managed window of another application. One instance per
// window, shared by every canvas, list and controller that holds it, so it is
// only ever handled through std::shared_ptr; two records are the same window
// only when they are the same object. Main thread only.

#include "Kestrune/ManagedWindow/PortraitCapture.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class AXClient;

class ManagedWindow {
public:
    /// The cross size a stack child was asked for and the one it took.
    struct CrossAnswer {
        double asked = 0;
        double got = 0;
        friend bool operator==(const CrossAnswer&, const CrossAnswer&) = default;
    };
    /// The size a window was asked for by the tile-size check and the one it answered.
    struct SizeAnswer {
        Size asked;
        Size got;
        friend bool operator==(const SizeAnswer&, const SizeAnswer&) = default;
    };

    /// `pid` and `hiddenByApp` are taken from `app` as it is now.
    ManagedWindow(RunningApp app, AXElement element, WindowNumber windowID, std::string title, double requestedWidth);
    static std::shared_ptr<ManagedWindow> create(RunningApp app, AXElement element, WindowNumber windowID,
                                                 std::string title, double requestedWidth);
    ManagedWindow(const ManagedWindow&) = delete;
    ManagedWindow& operator=(const ManagedWindow&) = delete;

    const RunningApp app;
    const Pid pid;
    AXElement element;
    WindowNumber windowID;
    double canvasX = 0;
    double requestedWidth;
    std::optional<double> minMain;
    std::optional<double> maxMain;
    std::optional<double> minCross;
    /// Uptime of the last focus while floating; cleared whenever floating ends.
    std::optional<double> lastFloatFocus;

private:
    bool isFloating_ = false;

public:
    bool isDialogFloat = false;
    bool parked = false;
    bool minimized = false;
    bool hiddenByApp;
    bool nativeFullscreenSuspended = false;
    bool nativeFullscreenResumed = false;
    std::optional<SpaceId> nativeFullscreenSpace;
    std::optional<Point> parkedOrigin;
    std::optional<PortraitSnapshot> portraitSnapshot;
    std::optional<Task<void>> portraitCapture;
    double portraitCaptureAt = 0;
    std::optional<Size> portraitRefusedSize;
    std::optional<PortraitPeek> portraitPeek;
    std::optional<double> savedWidth;
    std::optional<Rect> lastManagedRect;
    std::optional<double> stackResizeInset;
    bool clippedAtPlacement = false;
    std::optional<CrossAnswer> stackRealCross;
    std::optional<SizeAnswer> sizeAnswer;
    std::optional<StackLayout::ChildPlan> stackPresentation;
    double echoSuppressUntil = 0;
    int missingPasses = 0;
    std::optional<double> missingSince;
    std::optional<double> multiSpaceObservedSince;
    std::optional<double> deferredReincarnationSince;
    bool isReincarnated = false;
    std::string lastKnownTitle;
    double titleReadAt = -std::numeric_limits<double>::infinity();

    bool isFloating() const { return isFloating_; }
    /// Floating clears the just-back-from-full-screen mark; leaving the float
    /// forgets when it last had focus.
    void setFloating(bool floating);

    /// Takes a place in the strip: not floating, minimized, hidden or in native
    /// full screen. Made in place: a pass asks it of every window several times.
    bool isTiled() const { return !isFloating_ && !minimized && !hiddenByApp && !nativeFullscreenSuspended; }
    /// `requestedWidth` raised to `minMain`, then lowered to `maxMain`, so a
    /// maximum below the minimum wins.
    double clampedRequestedWidth() const;
    /// A width the user gave by a native resize; limits it contradicts are forgotten.
    void adoptUserWidth(double width);

    // Learning from what a window took after a size write; each returns
    // whether anything changed. A non-finite size teaches nothing.
    bool noteCrossAnswer(double asked, double got);
    bool raiseMinMain(double got);
    bool lowerMaxMain(double got, double asked);

    /// Cancels the capture in flight and drops the snapshot and the peek.
    void resetPortrait();
    /// Forgets every sign of absence: seen where it now is, on one Space, not standing in for another.
    void resetPresenceEvidence();

    /// Re-reads "AXTitle" (keeping the last title when the read fails),
    /// stamps `titleReadAt` with `now`, and returns `lastKnownTitle`.
    std::string refreshTitle(AXClient& client, double now);
};

}  // namespace kestrune
