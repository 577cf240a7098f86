#pragma once

// Every user command, with the stable string id that names it outside the program's
// memory: configuration file, control socket, command bridge, command-line tool.

#include "KestruneRules/Chords/ChordPreset.hpp"

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct ClosedRange {
    int64_t lowerBound;
    int64_t upperBound;
    constexpr bool contains(int64_t n) const { return n >= lowerBound && n <= upperBound; }
};

class CommandIdentity {
public:
    enum class Kind : uint8_t {
        // Plain commands, in catalogue order.
        scrollLeft, scrollRight, moveWindowLeft, moveWindowRight, shrinkWidth, growWidth,
        cycleSizePresetUp, cycleSizePresetDown, cycleSizePresetNext, toggleFullWidth, toggleFloat,
        recallFloat, cycleFloatSwitcher, cycleFloatSwitcherPrev, arrangeSelectedEvenly, toggleMinimap,
        toggleLimelight, toggleBorder, decreaseLimelightIntensity, increaseLimelightIntensity,
        toggleSwitcher, openJump, cycleSwitcherPrev, togglePreviousApp, cycleCentering, prevSpace,
        nextSpace, newDesktop, closeDesktop, jumpBackToDesktop, retile, toggleScratchpad,
        moveToScratchpad, cycleScratchpadBackdrop, focusMonitorLeft, focusMonitorRight, focusLaneUp,
        focusLaneDown, moveWindowLaneUp, moveWindowLaneDown, moveLaneUp, moveLaneDown,
        cycleLanePresetUp, cycleLanePresetDown, cycleLanePresetNext, toggleFullHeightLane,
        makeLaneFullHeight, makeAllLanesFullHeight, toggleZoomOverview, zoomIn, zoomOut,
        toggleInfiniteCanvas, laneJumpUp, laneJumpDown, stackLeft, stackRight, unstack,
        cycleStackPresetUp, cycleStackPresetDown, toggleFullHeightInStack,
        // Parameterised commands.
        gotoSpace,      // number: desktop
        focusMonitor,   // number: display
        focusWindow,    // number: window
        sendPrevSpace,  // follow
        sendNextSpace,  // follow
        sendToSpace,    // number: desktop, follow
    };
    static constexpr int plainCount = 60;

    static constexpr ClosedRange spaceRange{1, 9};
    static constexpr ClosedRange windowRange{1, 9};
    static constexpr ClosedRange monitorRange{1, 4};
    static constexpr int64_t maxMonitors = 4;
    static_assert(maxMonitors == monitorRange.upperBound);

    /// A plain command (a parameterised kind gets number 0 and no follow).
    constexpr CommandIdentity(Kind kind) : kind_(kind) {}

    static constexpr CommandIdentity gotoSpace(int64_t n) { return {Kind::gotoSpace, n, false}; }
    static constexpr CommandIdentity focusMonitor(int64_t n) { return {Kind::focusMonitor, n, false}; }
    static constexpr CommandIdentity focusWindow(int64_t n) { return {Kind::focusWindow, n, false}; }
    static constexpr CommandIdentity sendPrevSpace(bool follow) { return {Kind::sendPrevSpace, 0, follow}; }
    static constexpr CommandIdentity sendNextSpace(bool follow) { return {Kind::sendNextSpace, 0, follow}; }
    static constexpr CommandIdentity sendToSpace(int64_t n, bool follow) { return {Kind::sendToSpace, n, follow}; }

    constexpr Kind kind() const { return kind_; }
    /// Desktop, display or window number of the numbered families; 0 otherwise.
    constexpr int64_t number() const { return number_; }
    constexpr bool follow() const { return follow_; }
    constexpr bool isPlain() const { return int(kind_) < plainCount; }

    /// The stable string id ("scrollLeft", "gotoSpace.3", "sendToSpace.4.follow").
    std::string id() const;
    /// The identity named by `id`, or nothing. Case-sensitive and untrimmed; the numbered
    /// go-to and focus families also accept any decimal form of a number in range.
    static std::optional<CommandIdentity> fromID(std::string_view id);
    /// The catalogue: 104 identities in a fixed order.
    static const std::vector<CommandIdentity>& all();

    // --- Catalogue: titles, built-in chords, bridge verbs (CommandIdentity+Catalogue.cpp).

    /// The human title for menus, the keybinding editor, the tour and log lines.
    std::string displayTitle() const;
    /// The built-in default key code (digit N for the numbered families).
    uint32_t defaultKeyCode() const;
    /// The built-in default chord with its direction, which the chord presets start from.
    PresetableCommand presetable() const;
    /// Whether the command is bound at all when no preset rule gives it a chord.
    bool hasDefaultChord() const;
    /// An identity for a development command-bridge verb, or nothing.
    static std::optional<CommandIdentity> fromBridgeVerb(std::string_view verb);
    /// The launch-time self-check: one message for every chord that two commands claim within
    /// one preset, for the caller to log at WARN level. Changes nothing.
    static std::vector<std::string> auditPresetCollisions();
    /// The same check over a given command list, in its order.
    static std::vector<std::string> auditPresetCollisions(std::span<const CommandIdentity> commands);

    friend constexpr bool operator==(const CommandIdentity&, const CommandIdentity&) = default;
    friend constexpr auto operator<=>(const CommandIdentity&, const CommandIdentity&) = default;

private:
    constexpr CommandIdentity(Kind kind, int64_t number, bool follow) : kind_(kind), number_(number), follow_(follow) {}

    Kind kind_;
    int64_t number_ = 0;
    bool follow_ = false;
};

/// The case name of a kind ("scrollLeft", "gotoSpace").
std::string_view toString(CommandIdentity::Kind kind);

}  // namespace kestrune

template <>
struct std::hash<kestrune::CommandIdentity> {
    size_t operator()(const kestrune::CommandIdentity& c) const noexcept {
        size_t h = std::hash<int>{}(int(c.kind()));
        h = h * 1000003u ^ std::hash<int64_t>{}(c.number());
        return h * 1000003u ^ std::hash<bool>{}(c.follow());
    }
};
