/*
 * Condenses the reads of several hosts into one verdict and words the warning for the windows
 * found stuck.
 */
#include "KestruneRules/Recovery/ExitHandBackWarning.hpp"

#include <algorithm>

namespace kestrune {

ExitHandBackWarning::Verdict ExitHandBackWarning::verdict(const std::vector<HostRead>& reads) {
    std::vector<Window> stuck;
    bool inconclusive = false;
    for (const HostRead& read : reads) {
        if (const auto* found = std::get_if<Found>(&read)) {
            // A host found with an empty member list adds nothing and, like an absent host, leaves
            // the verdict clear. A missing list means the contents are unknown.
            if (found->members) {
                stuck.insert(stuck.end(), found->members->begin(), found->members->end());
            } else {
                inconclusive = true;
            }
        } else if (std::holds_alternative<Failed>(read)) {
            inconclusive = true;
        }
    }
    // Tested before the inconclusive flag, so known stuck windows are reported even if another
    // host could not be read.
    if (!stuck.empty()) return Stuck{std::move(stuck)};
    if (inconclusive) return Unknown{};
    return Clear{};
}

ExitHandBackWarning::Copy ExitHandBackWarning::copy(const std::vector<Window>& windows, int64_t maxRows) {
    const auto n = static_cast<int64_t>(windows.size());
    // Five windows with maxRows 3 give three rows and "and 2 more"; maxRows 0 gives no rows and
    // "and 5 more".
    const int64_t shown = std::clamp<int64_t>(maxRows, 0, n);
    Copy copy;
    copy.title = "Kestrune couldn't bring back " + std::to_string(n) + " window" + (n == 1 ? "" : "s");
    copy.body = "They stay hidden until Kestrune runs again. Open Kestrune once to restore them \u2014 you can quit it "
                "right after.";
    for (int64_t i = 0; i < shown; ++i) {
        const Window& w = windows[static_cast<std::size_t>(i)];
        // A title equal to the app name is dropped, so the row does not say the same thing twice.
        const bool titled = w.title && !w.title->empty() && *w.title != w.app;
        copy.rows.push_back(titled ? w.app + " \u2014 " + *w.title : w.app);
    }
    if (shown < n) copy.more = "and " + std::to_string(n - shown) + " more";
    return copy;
}

bool ExitHandBackWarning::shouldDismiss(bool otherInstance, double shownFor, double timeout) {
    return otherInstance || shownFor >= timeout;
}

}  // namespace kestrune
