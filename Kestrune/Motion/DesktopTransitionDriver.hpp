#pragma once

// The driver of one display's desktop transitions: built by the controller
// (DesktopTransition) while the display is still, it runs on the display's
// driver thread (DesktopTransitionThread), paced by waits that its stop cuts
// short. Idle, it watches the marker of the display's current
// desktop; active, it gives each host every frame the horizontal offset of its
// own desktop's marker (DesktopTransition+Driver). Its lock guards `running`
// and `active` and is held for the whole of each active frame; lock order: the
// driver lock, then a frame's update hold, then the Space mover's registry lock.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Threads/Waits.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kestrune {

class ProcessContext;

/// Where the window server shows a window: its bounds' X and whether it is on screen.
struct MarkerReading {
    double x = 0;
    bool onScreen = false;
    friend bool operator==(const MarkerReading&, const MarkerReading&) = default;
};

class DesktopTransitionDriver {
public:
    /// One host the driver moves.
    struct Input {
        /// The host's container Space, its window and the desktop it belongs to.
        SpaceId host = 0;
        WindowNumber window = 0;
        SpaceId desktop = 0;
        /// The window number of that desktop's marker.
        WindowNumber marker = 0;
        /// The resting offset (presented − native): at rest the transform is minus it.
        Point translation = {};
        /// The host's own shape; none: the driver's clip stands for it.
        std::optional<Rect> shape = {};
        friend bool operator==(const Input&, const Input&) = default;
    };

    DesktopTransitionDriver(ProcessContext& context, std::vector<Input> inputs,
                            std::map<WindowNumber, SpaceId> copyHolders, Rect clip, WindowNumber marker,
                            double interval, bool narrowWait);
    DesktopTransitionDriver(const DesktopTransitionDriver&) = delete;
    DesktopTransitionDriver& operator=(const DesktopTransitionDriver&) = delete;

    /// Only their offsets and shapes change once built (`restate`).
    std::vector<Input> inputs;
    /// Window → container of the display's hosts with a desktop copy: hidden throughout.
    const std::map<WindowNumber, SpaceId> copyHolders;
    /// The display's full frame at build time.
    const Rect clip;
    /// The marker of the display's current desktop at build time.
    const WindowNumber marker;
    /// Seconds between active frames.
    const double interval;
    /// While idle, read only `marker`.
    const bool narrowWait;

    /// Any thread: active and running, under the lock once an activation
    /// has begun; before that, neither, with no lock taken.
    bool isRunning();
    bool isActive();
    /// Any thread: clears `running` (the loop ends at once when waiting, else
    /// at its next check); whether it was active.
    bool stop();
    /// Any thread: clears `running` unless active, in one hold of the lock; whether it did.
    bool stopIdle();
    /// Any thread: `running` is clear.
    bool stopped();
    /// Main thread: while idle and running, `update` gives the inputs their
    /// hosts' new offsets and shapes under the lock, and changes nothing else; whether it ran.
    bool restate(const std::function<void(std::vector<Input>&)>& update);
    /// Any thread: unpins every input, stops their glides and turns active;
    /// false when stopped, already active, or an unpin failed.
    bool activate();
    /// The thread's loop, its first reading not before the uptime `firstAt`;
    /// `onActivate` runs on the thread when the marker's motion activated the
    /// driver. Answers when the next reading was due as the loop ended.
    double run(const std::function<void()>& onActivate, double firstAt = 0);
    /// One active frame, lock held, inside an update hold.
    void step(std::vector<SpaceId>& copies, const std::map<WindowNumber, MarkerReading>& positions,
              std::set<SpaceId>& shown);

private:
    ProcessContext& context_;
    std::unique_ptr<Mutex> lock_;
    /// Signalled, under the lock, when `running` clears.
    std::unique_ptr<Condition> wake_;
    bool running_ = true;
    bool active_ = false;
    /// Set under the lock as an activation begins, before anything of it
    /// shows, and never cleared: until then `active_` is false. Most drivers
    /// never activate, and their state is asked many times a pass.
    std::atomic<bool> activating_{false};

    double uptime() const;
    /// Waits until the uptime `until` or the stop; whether still running.
    bool rest(double until);
};

}  // namespace kestrune
