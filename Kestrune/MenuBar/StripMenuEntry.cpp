/*
 * Assembles a strip's menu from its state, with each condition adding its line in display order.
 * Naming is offered in every case; the rest needs Smart Strips to be on. A strip with an icon gets
 * the lines for changing it and assigning apps, and one without may get the line that makes it
 * smart. Actions either open a dialog or send one request through `perform`.
 */
#include "Kestrune/MenuBar/StripMenuEntry.hpp"

#include "Kestrune/Store/Labs.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"

#include <set>

namespace kestrune {

std::vector<StripMenuEntry> StripMenuEntry::entries(const StripMenuState& state, const Settings* settings,
                                                    const StripMenuDialogs& dialogs) {
    std::vector<StripMenuEntry> out;
    // State and dialogs are captured by value, so the action still works once the caller's objects
    // are gone.
    out.push_back({state.storedName ? "Rename Strip…" : "Name Strip…", "pencil",
                   [state, dialogs] { dialogs.promptRename(state); }});
    const bool smartStrips = settings ? settings->labsSmartStripsEnabled() : Labs::defaultSmartStrips;
    if (!smartStrips) return out;

    const bool isSmart = state.icon.has_value();
    if (isSmart) {
        out.push_back({"Change Icon…", "square.grid.3x3",
                       [state, dialogs, current = *state.icon] { dialogs.promptChangeIcon(state, current); }});
        std::set<std::string> listed;
        for (const auto& app : state.apps) {
            // The apps come one per window, so an app can repeat: windows of A, B and A give two
            // lines, each under the name first met.
            if (!listed.insert(app.bundleID).second) continue;
            out.push_back({"Always Open " + app.name + " Here", "arrow.turn.down.right",
                           [perform = state.perform, bundleID = app.bundleID] {
                               if (perform) perform(MinimapLaneAction::assignApp(bundleID));
                           }});
        }
    } else if (state.canMakeSmart) {
        // Without an app to propose there is no line, even when the strip may become smart.
        if (const auto app = LaneName::defaultApp(state.apps, state.preferredApp))
            out.push_back({"Make Smart Strip…", "sparkles", [state, dialogs, chosen = *app] {
                               dialogs.promptMakeSmart(state, chosen.bundleID, chosen.name);
                           }});
    }
    // Stands in when there are no settings or no loaded configuration. `config` may refer to this
    // local, so no action captures it.
    const KestruneConfig none;
    const KestruneConfig& config = settings && settings->config() ? settings->config()->config : none;
    // Asked for both kinds of strip, since the rule itself takes `isSmart` into account.
    if (SmartStripConfig::offersSort(config, isSmart))
        out.push_back({"Sort This Desktop", "arrow.up.arrow.down", [perform = state.perform] {
                           if (perform) perform(MinimapLaneAction::sort());
                       }});
    if (isSmart)
        out.push_back({"Edit Smart Strips…", "doc.text", [perform = state.perform] {
                           if (perform) perform(MinimapLaneAction::edit());
                       }});
    return out;
}

}  // namespace kestrune
