/*
 * Fills `navigable` from the window and desktop tables, then stores the cursor's position and its
 * item to match. The tables must be current before this runs, since the search fields and the
 * current-desktop test are looked up in `byID` and `desktopByID`. All ids go into one list first,
 * so the search can answer with plain indices into it.
 */
#include "Kestrune/Switcher/SwitcherModel.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"
#include "KestruneRules/Switcher/SwitcherSearch.hpp"

// The ranking step: the query turned into the items the cursor visits, the
// matches highlighted, and the cursor placed by a selection policy.

namespace kestrune {

void SwitcherModel::rank(SwitcherSelection::Policy policy) {
    // Jump mode ranks as if nothing were typed: all windows stay, no desktop joins them, and
    // `query_` keeps its text.
    const std::string_view query =
        mode_ == SwitcherJump::Mode::jump ? std::string_view() : WhiteSpace::trimmedSpaces(query_);
    const std::optional<SwitcherItemID> prior = selectedID_;
    std::vector<SwitcherItemID> items;
    items.reserve(targets.size() + (query.empty() ? 0 : desktopTargets.size()));
    for (const SwitcherTarget& target : targets) items.push_back(SwitcherItemID::window(target.window.windowID));
    if (query.empty()) {
        setHighlighted({});
        setMatchCount(0);
        navigable = std::move(items);
    } else {
        for (const SwitcherDesktopTarget& desktop : desktopTargets) items.push_back(SwitcherItemID::desktop(desktop.spaceID));
        auto mode = SwitcherSearch::Mode::fuzzy;
        std::string locale = "en_US";
        if (context_) {
            mode = Settings(context_->sharedConfigStore(), context_->host().defaults().userDefaults().standard())
                       .switcherSearchMode();
            locale = context_->host().processInfo().locale();
        }
        const auto fields = [&](std::int64_t i) { return searchFields(items[static_cast<std::size_t>(i)]); };
        const std::vector<std::int64_t> ranked =
            SwitcherSearch::ranked(query, mode, static_cast<std::int64_t>(items.size()), fields, locale);
        navigable.clear();
        navigable.reserve(ranked.size());
        // With 3 windows and 2 desktops, a ranking of 3, 0 visits the first desktop, then the
        // first window.
        for (std::int64_t i : ranked) navigable.push_back(items[static_cast<std::size_t>(i)]);
        setHighlighted(std::set<SwitcherItemID>(navigable.begin(), navigable.end()));
        setMatchCount(static_cast<std::int64_t>(navigable.size()));
    }
    const auto index = SwitcherSelection::index(navigable, prior, policy,
                                                [this](const SwitcherItemID& item) { return isOnCurrentDesktop(item); });
    // Position 0 is also stored when the policy finds no item, so only `selectedID_` tells whether
    // the cursor is on one.
    if (!index) {
        selIndex = 0;
        setSelectedID(std::nullopt);
        return;
    }
    selIndex = *index;
    setSelectedID(navigable[static_cast<std::size_t>(*index)]);
}

}  // namespace kestrune
