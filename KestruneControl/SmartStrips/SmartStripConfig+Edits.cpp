/*
 * Creates strip ids in the form the validator accepts and edits a caller's list of routes in place
 * when an application is pointed at a strip or taken off it. assign picks the route it may rewrite
 * through appOnlyRule, so routes that carry extra conditions or kept keys stay untouched. The
 * edits change the vector passed in; the result is not validated here.
 */
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"

#include <algorithm>

namespace kestrune {

namespace {

bool keepsKeys(const std::optional<PreservedKeys>& unknown) { return unknown && !unknown->empty(); }

bool rowNamesApp(const SmartStripMatchRow& row, std::string_view bundleID) {
    return row.bundleID && *row.bundleID == bundleID;
}

}  // namespace

std::string SmartStripConfig::newStripID(const UUID& uuid) {
    std::string text = uuid.uuidString();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

bool SmartStripConfig::appOnlyRule(const SmartStripRouteEntry& route, std::string_view names) {
    // The size test must come before front(), which needs a non-empty vector. `enabled` is not
    // looked at, so a switched-off route still counts and assign can switch it on again.
    if (keepsKeys(route.unknown) || !route.match || route.match->size() != 1) return false;
    const SmartStripMatchRow& row = route.match->front();
    return rowNamesApp(row, names) && !row.titleContains && !row.titleRegex && !row.documentFolder &&
           !keepsKeys(row.unknown);
}

void SmartStripConfig::assign(std::string_view bundleID, const std::optional<std::string>& strip,
                              std::vector<SmartStripRouteEntry>& routes) {
    const auto own = std::find_if(routes.begin(), routes.end(),
                                  [&](const SmartStripRouteEntry& route) { return appOnlyRule(route, bundleID); });
    if (own != routes.end()) {
        if (strip) {
            own->strip = *strip;
            own->enabled = true;
        } else {
            routes.erase(own);
        }
        return;
    }
    if (!strip) return;

    // Scanning from the back lets the last route that names the application decide: with such
    // routes at 0 and 2 the new one goes in at 3, with none at 0.
    std::size_t at = 0;
    for (std::size_t i = routes.size(); i-- > 0;) {
        const auto& rows = routes[i].match;
        if (rows && std::any_of(rows->begin(), rows->end(),
                                [&](const SmartStripMatchRow& row) { return rowNamesApp(row, bundleID); })) {
            at = i + 1;
            break;
        }
    }
    SmartStripMatchRow row;
    row.bundleID = std::string(bundleID);
    SmartStripRouteEntry route;
    route.strip = *strip;
    route.enabled = true;
    route.match = std::vector<SmartStripMatchRow>{std::move(row)};
    routes.insert(routes.begin() + static_cast<std::ptrdiff_t>(at), std::move(route));
}

}  // namespace kestrune
