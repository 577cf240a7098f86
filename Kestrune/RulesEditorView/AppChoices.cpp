/*
 * Filters the candidates in one pass, remembering the identifiers already taken, then sorts the
 * choices by name for the locale.
 */
#include "Kestrune/RulesEditorView/AppChoices.hpp"

#include "Kestrune/Views/TextCompare.hpp"

#include <algorithm>
#include <set>
#include <string>

namespace kestrune {

std::vector<AppChoice> AppChoices::from(std::span<const RunningApp> candidates, std::string_view locale,
                                        const IconSource& iconOf) {
    std::vector<AppChoice> choices;
    std::set<std::string> seen;
    for (const RunningApp& app : candidates) {
        // An empty identifier or name counts as none.
        if (!app.bundleIdentifier || app.bundleIdentifier->empty() || !seen.insert(*app.bundleIdentifier).second)
            continue;
        AppChoice choice;
        choice.id = *app.bundleIdentifier;
        choice.name = app.localizedName && !app.localizedName->empty() ? *app.localizedName : choice.id;
        // Reached only by an instance that passed the filter above, so dropped duplicates cost no
        // icon lookup; without a source the icon is left as it is.
        if (iconOf) choice.icon = iconOf(app.pid);
        choices.push_back(std::move(choice));
    }
    std::stable_sort(choices.begin(), choices.end(), [&](const AppChoice& a, const AppChoice& b) {
        return TextCompare::localizedCompare(a.name, b.name, locale) < 0;
    });
    return choices;
}

}  // namespace kestrune
