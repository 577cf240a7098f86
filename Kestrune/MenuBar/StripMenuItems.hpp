#pragma once

// The strip menu's entries as items of a menu, for a strip's
// `StripMenuState`: one item per entry, in order, titled and with the
// entry's symbol, choosing it running the entry's action.

#include "Kestrune/MenuBar/StripMenuEntry.hpp"
#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Kestrune/Views/ViewMenu.hpp"

namespace kestrune {

struct StripMenuItems {
    StripMenuState state;

    /// Built when the menu shows, with the settings then and the dialogs
    /// the entries open.
    ViewMenu menu(const Settings* settings, const StripMenuDialogs& dialogs) const {
        ViewMenu out;
        for (auto& entry : StripMenuEntry::entries(state, settings, dialogs))
            out.items.push_back({ViewMenuItem::Role::normal, std::move(entry.title), std::move(entry.symbol),
                                 std::move(entry.action)});
        return out;
    }
};

}  // namespace kestrune
