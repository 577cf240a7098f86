#pragma once

// The menu bar's desktop strip: per display, its desktops with numbers,
// window counts, the current one's name and icons, then its native
// full-screen desktops; the tokens drawn for them, capped per display around
// the current one, and the one sentence spoken for the whole strip. Names come
// from outside: they are made valid UTF-8, shortened between user-perceived
// characters and spoken whole; an empty name counts as none.

#include "KestruneRules/Minimap/AppIconSlots.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct MenuBarStrip {
    struct Desktop {
        /// The position on its display, from 1.
        std::int64_t index = 0;
        /// The number shown to the user.
        std::int64_t label = 0;
        bool isCurrent = false;
        /// None when the count is not available.
        std::optional<std::int64_t> windowCount;
        std::optional<std::string> name;
        std::optional<std::uint64_t> spaceID;
        std::optional<AppIconSlots> slots;
        friend bool operator==(const Desktop&, const Desktop&) = default;
    };

    struct Fullscreen {
        std::uint64_t spaceID = 0;
        /// The applications shown full screen there; nameless ones left out.
        std::vector<std::string> appNames;
        /// Every application's process id.
        std::vector<std::int32_t> pids;
        bool isCurrent = false;
        friend bool operator==(const Fullscreen&, const Fullscreen&) = default;
    };

    /// One display.
    struct Segment {
        std::string displayUUID;
        std::vector<Desktop> desktops;
        std::vector<Fullscreen> fullscreen;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    /// How a token is drawn.
    enum class Emphasis { current, occupied, empty, unknown, ellipsis };

    /// One token of the strip: a desktop, a full-screen desktop or an
    /// ellipsis standing for those left out.
    struct Token {
        std::string displayUUID;
        std::int64_t index = 0;
        /// The desktop's number; empty for a full-screen desktop.
        std::string label;
        /// Windows on the desktop, only when there are some.
        std::optional<std::int64_t> count;
        Emphasis emphasis = Emphasis::unknown;
        std::string axLabel;
        /// The desktop's name, cut after 15 characters when longer than 16.
        std::optional<std::string> name;
        std::optional<std::uint64_t> fullscreenSpaceID;
        std::vector<std::int32_t> pids;
        std::optional<std::uint64_t> spaceID;
        std::optional<AppIconSlots> slots;
        friend bool operator==(const Token&, const Token&) = default;
    };

    /// Tokens a display shows before its list is capped: fewer as more
    /// displays share the menu bar.
    static constexpr std::int64_t maxDesktops(std::int64_t segmentCount) {
        if (segmentCount < 2) return 7;
        return segmentCount == 2 ? 5 : 4;
    }

    /// Per display with anything to show, its desktop tokens then its
    /// full-screen tokens, capped to `maxDesktops` around the current one.
    /// A current desktop is not emphasised while a full-screen desktop of its
    /// display is current. A negative window count counts as none.
    static std::vector<std::vector<Token>> tokens(const std::vector<Segment>& segments);

    /// One sentence per display that has a current desktop or full-screen
    /// desktop, prefixed "Monitor N: " when there are several displays,
    /// joined with "  ·  "; empty when none has.
    static std::string summary(const std::vector<Segment>& segments);
};

}  // namespace kestrune
