#pragma once

// The prompt text the on-device language model reads when it names a
// desktop: what is wanted, up to twelve windows one line each (what the
// window shows, then its application), and the rule-based name when there
// is one. Everything taken from a window is cleaned first: invisible and
// private-use characters go, overlong texts are shortened, and credentials,
// confidentiality markers and branch names are left out. Pure.

#include "KestruneRules/DesktopNaming/WindowSignal.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct DesktopDigest {
    static constexpr const char* taskLine =
        "A macOS virtual desktop. In 1 or 2 words (prefer one), name the WORK shown below — a project or an activity "
        "— NOT the apps used.";
    static constexpr const char* windowListHeading =
        "Each line below is one open window — its content, then the app. (Reference for your prose summary; do not "
        "copy this list or its format verbatim.)";
    static constexpr std::size_t maxWindowLines = 12;
    static constexpr std::size_t maxItemsPerWindow = 10;
    /// Items longer than this many characters are shortened to it, plus the mark.
    static constexpr std::size_t longestItem = 80;
    static constexpr std::size_t longestTail = 40;

    /// Lines joined with "\n", no line feed at the end; never fails.
    static std::string build(const std::vector<WindowSignal>& windows,
                             const std::optional<std::string>& deterministicName);

    /// One window's line, without the "- " prefix.
    static std::string windowLine(const WindowSignal& window);
    /// A text cleaned for the digest; none when it is dropped.
    static std::optional<std::string> cleaned(std::string_view text);
    /// The host of a web address as the digest shows it; none without one,
    /// or for a host that looks private.
    static std::optional<std::string> displayHost(std::string_view address);
};

}  // namespace kestrune
