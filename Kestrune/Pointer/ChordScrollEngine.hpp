#pragma once

// Chord scroll's tap engine: on its own thread, one active tap on scroll-wheel
// events decides per event among zoom, stack scroll, pan, navigate and pass,
// from copies of the settings snapshot, the chord input displays, the stack
// zones and the stack covers, each in a lock cell the main thread replaces.

#include "Kestrune/ManagedWindow/ChordInputDisplay.hpp"
#include "Kestrune/Pointer/TapEngine.hpp"
#include "Kestrune/StackChrome/StackScrollZone.hpp"
#include "KestruneRules/Chords/ChordPreset.hpp"
#include "KestruneRules/Chords/KeyModifiers.hpp"
#include "KestruneRules/Pointer/ChordScrollAction.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class BenchLatency;
class ProcessInfo;

/// The chord keys held in event or NSEvent modifier flags; Caps Lock, Fn and
/// the numeric pad are ignored.
KeyModifiers chordHeldKeys(std::uint64_t flags);

/// The settings the tap decides with, replaced whole by the controller.
struct CSSnapshot {
    bool enabled = false;
    bool zoom = false;
    ChordModifierBase base = ChordModifierBase::commandOption;
    KeyModifiers zoomModifiers;
    ChordScrollAction action = ChordScrollAction::navigate;
    double direction = -1;
    double sensitivity = 1;
    double lineStep = 16;
    double navStep = 120;
    friend bool operator==(const CSSnapshot&, const CSSnapshot&) = default;
};

class ChordScrollEngine : public TapEngine {
public:
    /// Rectangles of windows above stack areas, with the uptime they were set.
    struct Covers {
        std::vector<Rect> rects;
        double at = -std::numeric_limits<double>::infinity();
        bool requested = false;
    };
    enum class CoverState { covered, notCovered, stale };

    ChordScrollEngine(Graphics& graphics, MainQueue& mainQueue, Logger& logger, ProcessInfo& processInfo,
                      BenchLatency& latency);

    LockCell<CSSnapshot> snapshot;
    LockCell<std::vector<ChordInputDisplay>> inputDisplays;
    LockCell<std::vector<StackScrollZone>> stackZones;
    LockCell<Covers> stackCovers;

    // Set once by the controller before the thread starts; called on the tap thread.
    std::function<void()> onStackCoversNeeded;
    std::function<void(const StackScrollZone&, const SpaceKey&, double)> onStackScroll;
    std::function<void(std::string sample, const SpaceKey&, double amount, Point)> onZoom;
    std::function<void(const SpaceKey&, double)> onScroll;
    std::function<void(std::int64_t steps, std::optional<bool> horizontal, const SpaceKey&)> onStep;

    /// One scroll event (tap thread); true swallows it.
    bool handleScroll(const Event& event);
    /// Whether the covers hide `point`, or are too old to say (tap thread).
    CoverState coverState(Point point);

protected:
    bool enabledAtCreation() override;
    bool handles(std::uint32_t type) const override { return type == cgEventType::scrollWheel; }
    bool handle(const Event& event) override { return handleScroll(event); }
    void reenableTap() override;

private:
    void resetNavigation() {
        navAccumulator_ = 0;
        navAxisHorizontal_.reset();
    }

    ProcessInfo& processInfo_;
    BenchLatency& latency_;
    // Tap thread only.
    double navAccumulator_ = 0;
    std::optional<bool> navAxisHorizontal_;
};

}  // namespace kestrune
