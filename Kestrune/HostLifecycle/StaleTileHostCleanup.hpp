#pragma once

// The destruction of one stale tile host: a container Space named in the
// owned-host ledger that no live host of this process uses. Every window it
// still holds is handed back to a normal Desktop (or released into the
// full-screen Space it also belongs to) before the container is destroyed;
// its absence is confirmed by a later pass, which then forgets the name.
// Whatever cannot be established (an owner, a membership, a Desktop, a
// display) leaves the host hidden and owned, with one WARN line, for the next
// pass to retry. Stale scratchpad hosts also carry a primary window and must
// have every window ever seen in them confirmed on a Desktop or gone.
// Main thread.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrune {

class WindowManager;

/// What the look-up of a host's name answered: none when it failed, 0 when
/// no Space has that name, else the Space.
using HostSpaceLookup = std::optional<SpaceId>;

/// The windows of one stale host to hand back.
struct ScratchpadRecovery {
    std::vector<WindowNumber> members;
    /// The container's final members must be confirmed one by one.
    bool verifiesListedMembers = false;
    /// The scratchpad window the host was made for, when identified.
    std::optional<WindowNumber> primary;
    /// Where that window was returned to.
    std::optional<SpaceId> home;
    friend bool operator==(const ScratchpadRecovery&, const ScratchpadRecovery&) = default;
};

class StaleTileHostCleanup {
public:
    static constexpr double axReadSeconds = 0.25;
    static constexpr const char* releaseFailureSwitch = "KESTRUNE_FAIL_RECOVERY_RELEASE";
    static constexpr const char* finalMembersFailureSwitch = "KESTRUNE_FAIL_TILE_FINAL_MEMBERS";

    explicit StaleTileHostCleanup(WindowManager& manager) : manager_(manager) {}

    /// True when the host is gone or its destruction pending; false to retry.
    bool cleanUpStaleTileHost(const std::string& name, std::optional<HostSpaceLookup> lookup);
    /// True when the container was confirmed empty.
    bool handBackStaleHostMembers(SpaceId space, const std::string& name);
    bool handBackStaleScratchpadHost(const std::string& name, const std::map<std::string, SpaceId>& seen,
                                     const PlistDictionary& homes);
    /// None when the primary's hand-back is unconfirmed.
    std::optional<ScratchpadRecovery> scratchpadRecovery(std::optional<WindowNumber> primary, std::optional<Pid> pid,
                                                         SpaceId space, const std::optional<std::string>& name,
                                                         const std::vector<WindowNumber>& listed);
    /// False only when the window reports full screen; other failures defer:
    /// the member is remembered for a retry (its display, its target Desktop
    /// and the container). True in every other case.
    bool recoverStaleMemberFrame(WindowNumber window, Pid pid, SpaceId space, SpaceId target,
                                 const std::string& displayUUID, const Rect& visible);
    /// Each remembered member once more: its element, window number, full
    /// screen and frame, restored into the display that now holds its
    /// Desktop. A confirmed frame (or a window in native full screen, which
    /// is never moved, or one that is gone) is forgotten.
    void retryDeferredStaleFrames();
    /// False only when the failure must block the hand-back.
    bool restoreStaleMemberOcclusion(WindowNumber window, std::optional<WindowNumber> primary,
                                     const std::string& name);
    void recordScratchpadUnverifiedMembers(const std::set<WindowNumber>& windows, const std::string& name);
    /// Logs the reason; always false.
    bool logStaleCleanupFailure(const std::string& reason, std::optional<WindowNumber> window, SpaceId space);
    /// A window handed back from a scratchpad host to a user Desktop, out of the container.
    bool returnScratchpadWindowToDesktop(WindowNumber window, SpaceId source, SpaceId target);
    /// Drops a confirmed scratchpad window's recovery state (scratchpad names only).
    void forgetScratchpadMemberRecovery(WindowNumber window, const std::optional<std::string>& name);

    static bool isScratchpadName(const std::string& name);
    static bool isScratchpadMemberHost(const std::string& name);

private:
    /// The window's element through its application's window list, else
    /// through remote tokens (element ids below 256, within 0.3 s and 2.0 s
    /// of the first such read of this clean-up), with its window number
    /// checked; none when neither finds it.
    std::optional<AXElement> memberElement(WindowNumber window, Pid pid);
    /// The Space a window was meant to reach: its first user or full-screen Space.
    std::optional<SpaceId> handBackTarget(const std::vector<SpaceId>& spaces);
    bool membershipKnown(const std::vector<SpaceId>& spaces, std::optional<SpaceId> owned);
    std::optional<SpaceId> firstOfType(const std::vector<SpaceId>& spaces, std::int32_t type);
    std::vector<SpaceId> userDesktops(const std::vector<SpaceId>& spaces);
    /// The current Desktop of the display showing the window; none when unreadable.
    std::optional<SpaceId> currentDesktopOfWindowDisplay(WindowNumber window);
    bool switchOn(const char* name);

    WindowManager& manager_;
    /// When this clean-up first read an element by token (uptime).
    std::optional<double> tokenReadStart_;
};

}  // namespace kestrune
