/*
 * Reads finished snapshots and answers with text, a window order or a position, changing nothing.
 * The full-screen label composes, sorts and deduplicates application names before joining them,
 * while the dump prints names as stored and keeps the stored order of monitors, desktops and
 * windows. The overlap search and the space filter work from their arguments alone. No state is
 * kept between calls, so equal snapshots give equal text.
 */
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"

#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace kestrune {
namespace {

// Names compare and sort by their canonically composed forms, in code-point
// order, with no locale rules.
std::u32string composed(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    // If ICU has no normalizer to give, or normalizing fails, the decoded text goes on uncomposed,
    // so a name is never lost.
    if (U_SUCCESS(status)) {
        icu::UnicodeString normal = nfc->normalize(unicode, status);
        if (U_SUCCESS(status)) unicode = normal;
    }
    std::u32string out;
    // moveIndex32 steps over a whole surrogate pair, so a character above U+FFFF becomes one
    // element. Sorting UTF-16 units instead would put it before U+E000.
    for (std::int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1))
        out.push_back(static_cast<char32_t>(unicode.char32At(i)));
    return out;
}

std::string snapshotUtf8(const std::u32string& text) {
    std::string out;
    icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()), static_cast<std::int32_t>(text.size()))
        .toUTF8String(out);
    return out;
}

std::string tokens(const std::vector<SwitcherWindow>& windows) {
    std::string out;
    for (const SwitcherWindow& window : windows) {
        // Every token holds a "#", so `out` is empty only before the first one, even when an
        // application name is empty: "Mail#12, Notes#7".
        if (!out.empty()) out += ", ";
        out += window.appName + "#" + std::to_string(window.windowID);
    }
    return out;
}

}  // namespace

std::string SwitcherSnapshot::fullScreenLabel(const SwitcherDesktop& desktop) {
    if (!desktop.isFullscreen) return DesktopLabel::full(desktop.customName, desktop.index);
    std::vector<std::u32string> names;
    for (const SwitcherWindow& window : desktop.windows) names.push_back(composed(window.appName));
    std::stable_sort(names.begin(), names.end());
    // std::unique drops only equal neighbours, so the sort has to come first. Windows of Safari,
    // Mail and Safari give "Full Screen — Mail + Safari".
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string joined;
    for (const auto& name : names) {
        // An empty name sorts first and leaves `joined` empty, so it brings no separator; if it is
        // the only name, the plain label is returned.
        if (!joined.empty()) joined += " + ";
        joined += snapshotUtf8(name);
    }
    return joined.empty() ? "Full Screen" : "Full Screen — " + joined;
}

std::string SwitcherSnapshot::dump(const SwitcherSnapshot& snapshot) {
    std::vector<std::string> lines;
    for (const SwitcherMonitor& monitor : snapshot.monitors) {
        std::string head = "M";
        // A uuid shorter than 8 characters is printed whole, since substr from position 0 does not
        // throw.
        head.append(std::to_string(monitor.index)).append(" ").append(monitor.display.uuid.substr(0, 8)).append(":");
        lines.push_back(std::move(head));
        for (const SwitcherDesktop& desktop : monitor.desktops) {
            std::string line = "  ";
            if (desktop.isFullscreen) {
                line.append("FS");
            } else {
                line.append("D").append(std::to_string(desktop.index));
            }
            // The bracketed count covers `windows` alone, as in "  D3* sp=41 [2] Mail#12,
            // Notes#7"; minimized windows get their own line with their own count.
            line += desktop.isCurrent ? "*" : " ";
            line += " sp=" + std::to_string(desktop.spaceID) + " [" + std::to_string(desktop.windows.size()) + "] " +
                    tokens(desktop.windows);
            lines.push_back(std::move(line));
            if (!desktop.minimized.empty())
                lines.push_back("    minimized [" + std::to_string(desktop.minimized.size()) + "] " +
                                tokens(desktop.minimized));
        }
        if (!monitor.unplaced.empty()) {
            std::string line = "  unplaced [" + std::to_string(monitor.unplaced.size()) + "] ";
            for (std::size_t i = 0; i < monitor.unplaced.size(); ++i) {
                if (i > 0) line += ", ";
                line += monitor.unplaced[i].appName + (monitor.unplaced[i].minimized ? "(min)" : "");
            }
            lines.push_back(std::move(line));
        }
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

std::int64_t SwitcherSnapshot::dominantMonitorIndex(const std::optional<Rect>& frame,
                                                    std::span<const SwitcherMonitor> monitors) {
    if (!frame) return 0;
    // The answer is a position in `monitors` from 0, not the 1-based `index` of a monitor. An
    // empty span also gives 0, so a caller must know that a monitor exists before indexing with
    // it.
    std::int64_t best = 0;
    double bestArea = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Rect overlap = frame->intersection(monitors[i].display.frameFull);
        const double area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        // With 300 of a 1000 by 800 frame's width on the first monitor and 700 on the second, the
        // areas are 240000 and 560000, and the result is 1.
        if (area > bestArea) {
            bestArea = area;
            best = static_cast<std::int64_t>(i);
        }
    }
    return best;
}

std::vector<SpaceId> SwitcherSnapshot::filterSpaces(std::span<const SpaceId> spaces, const std::set<SpaceId>& in) {
    // The order and any duplicates of `spaces` are kept; the set is only asked for membership.
    std::vector<SpaceId> kept;
    for (SpaceId space : spaces)
        if (in.contains(space)) kept.push_back(space);
    return kept;
}

std::vector<WindowNumber> SwitcherSnapshot::windowOrder(const SwitcherSnapshot& snapshot) {
    // Minimized and unplaced windows are left out, and a window listed on two desktops appears
    // twice.
    std::vector<WindowNumber> order;
    for (const SwitcherMonitor& monitor : snapshot.monitors)
        for (const SwitcherDesktop& desktop : monitor.desktops)
            for (const SwitcherWindow& window : desktop.windows) order.push_back(window.windowID);
    return order;
}

}  // namespace kestrune
