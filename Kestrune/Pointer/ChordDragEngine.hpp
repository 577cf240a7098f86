#pragma once

// Chord drag's tap engine: on its own thread, for every press of the user it
// decides whether the program takes it over (a chord press moves or resizes
// a tiled window, a plain press in a title area drags it once moved, a plain
// press in a resize edge resizes at once) or leaves it to the application
// under the pointer. Chord and title presses are held until a routing probe
// (a synthetic move seen by an annotated-session tap) tells which window the
// window server would give the press to; presses that are not ours are given
// back by re-posting what was held. Decisions come from lock-cell copies of
// the main thread's state; reports go out through the callbacks.

#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/Pointer/TapEngine.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Pointer/ChordDragController.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kestrune {

class HostGlide;
class ProcessInfo;

class ChordDragEngine : public TapEngine {
public:
    struct Snapshot {
        bool enabled = false;
        ChordModifierBase base = ChordModifierBase::commandOption;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    /// CGMouseButton.
    enum class Button : std::uint32_t { left = 0, right = 1 };

    struct PendingPress {
        Point start;
        Event down;
        std::optional<std::uint32_t> titleCandidate;
        Button button = Button::left;
        std::int64_t probe = 0;
        double heldAt = 0;
        SpaceKey key;
        std::uint32_t wid = 0;
        std::vector<Event> held;
        bool moved = false;
        bool passthrough = false;
    };

    /// On every event the engine re-posts, and on the presses and releases the
    /// window manager posts when it hands a resize to the application.
    static constexpr std::int64_t repostMarker = 0x4B52'4550'4F53'5421;  // outside the probe range
    /// The upper half of a probe's user data; the lower half is the generation.
    static constexpr std::uint32_t probePrefix = 0x4B50'5242;

    ChordDragEngine(Graphics& graphics, MainQueue& mainQueue, Logger& logger, ProcessInfo& processInfo,
                    HostGlide& hostGlide);

    LockCell<Snapshot> snapshot;
    LockCell<std::vector<ChordInputDisplay>> inputDisplays;
    LockCell<std::vector<ChordDragController::EdgeZone>> zones;
    LockCell<std::vector<ChordDragController::TitleZone>> titleZones;
    LockCell<std::map<std::uint32_t, Rect>> chordWindows;
    LockCell<std::vector<Rect>> covers;
    LockCell<std::vector<Rect>> stackTracks;
    LockCell<std::vector<Rect>> panelFrames;
    /// A press is pending or an edge or chord gesture runs (written on the tap thread).
    LockCell<bool> pointerBusy;

    // Set by the controller before the thread starts; called on the tap thread with no lock held.
    std::function<void(ChordDragController::Kind, std::uint32_t, Point, const SpaceKey&)> onBegin;
    std::function<void(std::uint32_t, Point, const SpaceKey&)> onTitleBegin;
    std::function<void(Point, const SpaceKey&)> onLeftPress;
    std::function<void(std::uint32_t, Point)> onNativePress;
    std::function<void(Point)> onLeftRelease;
    std::function<void(const ChordDragController::EdgeZone&, Point, bool doubleClick, const SpaceKey&)> onEdgeBegin;
    std::function<void()> onCancel;
    std::function<void(Point)> onDrag;
    std::function<void(Point)> onEnd;
    std::function<void()> onModifiersChanged;

    /// The main tap's handler: the event to pass on, or nothing to swallow it (tap thread).
    std::optional<Event> handleMouseEvent(const Event& event);
    /// The title and probe taps' handler; never swallows a press (tap thread).
    std::optional<Event> handleRoutedEvent(std::uint32_t type, const Event& event);

    // Hover queries (main thread; lock cells only).
    bool hoverEligible(std::uint64_t flags, Point point) const;
    bool hoverReady(std::uint64_t flags, Point point) const;
    std::optional<ChordDragController::EdgeZone> edgeZone(std::uint64_t flags, Point point) const;

    /// The system switched a tap off (tap thread).
    void reenableTap() override;

protected:
    bool enabledAtCreation() override { return true; }
    bool handles(std::uint32_t) const override { return true; }
    bool handle(const Event&) override { return false; }
    std::optional<Event> filter(const Event& event) override { return handleMouseEvent(event); }
    void createFurtherTaps(const std::shared_ptr<TapEngine>& self, RunLoop& loop) override;

private:
    std::optional<Event> pressTest(const Event& event);
    /// Holds the press and sends its probe; false when the press must pass.
    bool holdForProbe(const Event& event, const SpaceKey& key, std::optional<std::uint32_t> titleCandidate,
                      Button button);
    bool foreignWindowOver(const ChordDragController::EdgeZone& zone, Point point, const Rect& displayFrame);
    void resolveProbe(std::int64_t tag, std::uint32_t routed, Point location);
    void releasePendingPress();
    std::optional<Event> pendingDrag(const Event& event);
    std::optional<Event> pendingRelease(const Event& event);
    /// A moved title press's drag: `onTitleBegin` on the first one past 3 points, then `onDrag`.
    bool followTitle(Point location);
    /// An event's copy with the re-post marker, posted at HID.
    void repost(const Event& event);
    void setProbeEnabled(bool enabled);
    bool titleZoneHolds(std::uint32_t wid, Point start);
    void setBusy(bool busy) { pointerBusy.set(busy); }

    ProcessInfo& processInfo_;
    HostGlide& hostGlide_;
    // Tap thread only.
    std::optional<Button> gestureButton_;
    bool laneEdgeGesture_ = false;
    bool edgeGesture_ = false;
    std::optional<PendingPress> pendingPress_;
    std::uint32_t probeGeneration_ = 0;
    bool probesAvailable_ = false;
};

}  // namespace kestrune
