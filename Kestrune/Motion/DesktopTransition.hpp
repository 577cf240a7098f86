#pragma once

// Animated desktop switches of one window manager, which owns it and outlives
// it. Made with no markers, drivers or held gestures; the switches come with
// motion.

#include "KestruneRules/Membership/HostMembershipCache.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>
#include <string>

namespace kestrune {

class WindowManager;

class DesktopTransition {
public:
    explicit DesktopTransition(WindowManager& owner) : owner_(owner) {}
    DesktopTransition(const DesktopTransition&) = delete;
    DesktopTransition& operator=(const DesktopTransition&) = delete;

    WindowManager& owner() const { return owner_; }
    /// Displays with a switch the program itself started.
    std::set<std::string> syntheticSwitches;
    /// Displays with a transition running; none until transitions come.
    std::set<std::string> runningDisplays;
    bool isRunning(const std::string& display) const { return runningDisplays.count(display) != 0; }
    /// False while a transition runs on the display; otherwise the display's
    /// switch is the program's own until the manager ends it.
    bool beginSyntheticSwitch(const std::string& display) {
        if (isRunning(display)) return false;
        syntheticSwitches.insert(display);
        return true;
    }
    bool suspended = false;
    /// Which container Space each hosted window was last read in alone.
    HostMembershipCache membership;
    /// The Spaces holding the window (none when unreadable), recording in
    /// `membership` whether it was seen in its host alone.
    std::optional<std::vector<std::uint64_t>> observeMembership(std::uint32_t window, std::uint64_t host);
    /// Ends every transition: no synthetic switch, no running display, no
    /// membership remembered. (No driver or preparation exists yet.)
    void endAll() {
        syntheticSwitches.clear();
        runningDisplays.clear();
        membership.forgetAll();
    }

private:
    WindowManager& owner_;
};

}  // namespace kestrune
