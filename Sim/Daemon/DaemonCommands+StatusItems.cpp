// The command line's status items, their open menu and the permissions a
// user grants: listed, clicked, chosen from, cancelled, granted and revoked
// as the user would.

#include "Sim/Daemon/DaemonCommands.hpp"

#include "Platform/HotKeys/HotKeyTypes.hpp"
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune::sim {

namespace {

using remote::Json;

// A rectangle travels as four bare numbers, origin first: origin (10, 20) with size 30 by 40
// becomes [10, 20, 30, 40].
Json statusRectJson(const Rect& rect) {
    return Json::array({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
}

// Absent text becomes null rather than "", so a reader can tell an unset tool tip from an empty
// one.
Json optionalText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

std::string stateName(MenuItemState state) {
    switch (state) {
        case MenuItemState::on: return "on";
        case MenuItemState::mixed: return "mixed";
        // Off leaves the switch for the return below, which also gives a value outside the
        // enumerators a name.
        case MenuItemState::off: break;
    }
    return "off";
}

/// NSEvent modifier flags of Carbon modifier bits.
std::uint64_t flagsOfCarbon(std::uint32_t carbon) {
    // Each bit is tested on its own, so combinations add up: command with shift sets both flags.
    // Carbon bits other than these four are dropped.
    std::uint64_t flags = 0;
    if (carbon & carbonModifier::command) flags |= modifierFlag::command;
    if (carbon & carbonModifier::shift) flags |= modifierFlag::shift;
    if (carbon & carbonModifier::option) flags |= modifierFlag::option;
    if (carbon & carbonModifier::control) flags |= modifierFlag::control;
    return flags;
}

// Shared by the open menu's listing and sim.menuList. The item pointer of each row is followed
// unchecked, so rows must come with a live item.
Json menuRowsJson(const std::vector<World::MenuRow>& rows) {
    Json out = Json::array();
    for (const World::MenuRow& row : rows) {
        const MenuItemDescription& item = *row.item;
        // A separator's entry holds this one key and nothing else, so a reader has to test for it
        // before asking for a title.
        if (item.separator) {
            out.push_back({{"separator", true}});
            continue;
        }
        // An item with a row of its own shows that row's title instead of the item's. The submenu
        // is only a yes or no here; its items are listed by giving sim.menuList the path to it.
        Json entry = {{"title", item.row ? item.row->title : item.title},
                      {"keyEquivalent", World::keyEquivalentText(item)},
                      {"state", stateName(item.state)},
                      {"enabled", item.enabled},
                      {"submenu", !item.submenu.empty()}};
        // From here on keys are written only where they apply, so a missing "header", "alternate"
        // or "row" means false.
        if (item.sectionHeader) entry["header"] = true;
        if (item.isAlternate) entry["alternate"] = true;
        if (item.row) {
            entry["row"] = true;
            entry["height"] = item.row->height;
        }
        if (item.toolTip) entry["toolTip"] = *item.toolTip;
        out.push_back(std::move(entry));
    }
    return out;
}

/// The program's items in the order they came, the first made first.
std::vector<StatusItemId> statusItemOrder(const World& world) {
    // The listing and the click both number items through this order, so a number read from
    // sim.statusItems fits sim.statusItemClick as long as no item came or went in between.
    std::vector<StatusItemId> ids;
    for (const auto& [id, item] : world.statusItems()) ids.push_back(id);
    return ids;
}

void trustCommand(World& world, const Json& arguments) {
    auto [verb, kind, bundle] = remote::decodeArguments<std::string, std::string, std::string>(arguments);
    if (verb != "grant" && verb != "revoke") throw DaemonCommandError("trust: expected grant or revoke, got " + verb);
    // The kind picks the set itself, so granting and revoking share one path and an unknown kind
    // is left as null for the check below.
    std::set<std::string>* granted = kind == "accessibility"       ? &world.state().trust.accessibility
                                     : kind == "screen-capture"    ? &world.state().trust.screenCapture
                                     : kind == "input-monitoring" ? &world.state().trust.inputMonitoring
                                                                   : nullptr;
    if (!granted)
        throw DaemonCommandError("trust: expected accessibility, screen-capture or input-monitoring, got " + kind);
    if (bundle.empty()) throw DaemonCommandError("trust: no bundle given");
    // Both are repeatable: granting a bundle twice or revoking one never granted changes nothing
    // and is no error.
    if (verb == "grant") granted->insert(bundle);
    else granted->erase(bundle);
}

}  // namespace

// Cuts a path at each "/", with "\/" standing for a slash inside a title: File/A\/B gives "File"
// and "A/B".
std::vector<std::string> splitMenuPath(const std::string& path) {
    // Starting with one empty title keeps back() valid throughout. It also means an empty path
    // gives one empty title, not an empty list.
    std::vector<std::string> titles(1);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The length is tested before the next character is read, so a backslash at the very end
        // is kept as an ordinary character, as is one before anything but a slash.
        if (path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '/') {
            titles.back() += '/';
            ++i;
        } else if (path[i] == '/') {
            titles.emplace_back();
        } else {
            titles.back() += path[i];
        }
    }
    return titles;
}

remote::Json statusItemsJSON(World& world) {
    Json items = Json::array();
    std::size_t index = 0;
    for (const StatusItemId id : statusItemOrder(world)) {
        const StatusItemState& item = *world.statusItem(id);
        const auto frame = world.statusItemFrame(id);
        Json children = Json::array();
        for (const auto& child : item.accessibility.children)
            children.push_back({{"label", child.label},
                                {"role", child.role},
                                {"frame", statusRectJson(child.frame)},
                                {"selected", child.selected}});
        const auto entry = world.applicationEntry(item.owner);
        // The index is raised before it is written, so it counts from 1. It shifts when an earlier
        // item goes, while the id is the World's own. An item whose frame is null here is refused
        // by sim.statusItemClick.
        items.push_back({{"index", ++index},
                         {"id", id},
                         {"owner", item.owner},
                         {"bundle", entry && entry->bundleIdentifier ? Json(*entry->bundleIdentifier) : Json(nullptr)},
                         {"frame", frame ? statusRectJson(*frame) : Json(nullptr)},
                         {"length", item.length ? Json(*item.length) : Json(nullptr)},
                         {"toolTip", optionalText(item.toolTip)},
                         {"label", optionalText(item.accessibility.label)},
                         {"value", optionalText(item.accessibility.value)},
                         {"children", children},
                         {"content", item.content ? Json{{"generation", item.content->generation},
                                                          {"width", item.content->pixelWidth},
                                                          {"height", item.content->pixelHeight},
                                                          {"scale", item.content->scale}}
                                                  : Json(nullptr)}});
    }
    return items;
}

remote::Json openMenuJSON(World& world) {
    const auto& open = world.openMenu();
    const auto frame = world.openMenuFrame();
    // A menu without a frame is reported like no menu at all, as null.
    if (!open || !frame) return nullptr;
    return {{"id", open->id},
            {"item", open->item},
            {"frame", statusRectJson(*frame)},
            {"items", menuRowsJson(world.openMenuRows())}};
}

// A name added here needs its own branch in runStatusItemCommand too, because whatever no branch
// there takes is handled as sim.menuList.
bool isStatusItemCommand(std::string_view method) {
    return method == "sim.statusItems" || method == "sim.statusItemClick" || method == "sim.menuList" ||
           method == "sim.menuChoose" || method == "sim.menuPress" || method == "sim.menuCancel" || method == "sim.trust";
}

remote::Json runStatusItemCommand(World& world, std::string_view method, const remote::Json& arguments) {
    if (method == "sim.statusItems") return statusItemsJSON(world);
    if (method == "sim.trust") {
        trustCommand(world, arguments);
        return nullptr;
    }
    if (method == "sim.statusItemClick") {
        auto [index, at, right, modifiers] =
            remote::decodeArguments<std::uint64_t, std::optional<double>, bool, std::uint32_t>(arguments);
        const auto ids = statusItemOrder(world);
        // Tested before the subtraction below: with three items 1 to 3 pass, and 0 would otherwise
        // wrap round to a huge place.
        if (index < 1 || index > ids.size()) throw DaemonCommandError("no status item " + std::to_string(index));
        const auto frame = world.statusItemFrame(ids[index - 1]);
        if (!frame) throw DaemonCommandError("status item " + std::to_string(index) + " has no frame");
        // Finiteness comes first because NaN would pass both comparisons. The item's two edges, 0
        // and its full width, are allowed.
        if (at && (!std::isfinite(*at) || *at < 0 || *at > frame->size.width))
            throw DaemonCommandError("--at is not inside the item's " + std::to_string(frame->size.width) + " points");
        // The offset counts from the item's left edge, and the middle is used without one: for an
        // item at x 500 and 30 wide, an offset of 4 clicks at 504 and none at 515.
        const Point point{frame->minX() + at.value_or(frame->size.width / 2), frame->midY()};
        world.click(point, right, modifiers, 1);
        return nullptr;
    }
    // The commands above work without a menu; all those below need one, so the test stands between
    // them.
    if (!world.openMenu()) throw DaemonCommandError("no menu is open");
    if (method == "sim.menuCancel") {
        world.closeMenu(world.openMenu()->id);
        return nullptr;
    }
    if (method == "sim.menuChoose" || method == "sim.menuPress") {
        std::string path;
        std::optional<Point> at;
        if (method == "sim.menuPress") {
            Point point;
            std::tie(path, point) = remote::decodeArguments<std::string, Point>(arguments);
            if (!std::isfinite(point.x) || !std::isfinite(point.y)) throw DaemonCommandError("--at is not finite");
            at = point;
        } else {
            std::tie(path) = remote::decodeArguments<std::string>(arguments);
        }
        // Both verbs end in the same call; only sim.menuPress fills in the point, and the outcome
        // is turned into an answer or an error naming the path.
        const auto choice = world.chooseMenuPath(splitMenuPath(path), at);
        switch (choice) {
            case World::MenuChoice::chosen:
            case World::MenuChoice::rowPressed: return nullptr;
            case World::MenuChoice::notEnabled: throw DaemonCommandError("menu item not enabled: " + path);
            case World::MenuChoice::notFound: throw DaemonCommandError("no menu item: " + path);
            case World::MenuChoice::noMenu: break;
        }
        throw DaemonCommandError("no menu is open");
    }
    // sim.menuList: the visible items of the menu, or of the submenu a path opens.
    auto [modifiers, path] = remote::decodeArguments<std::optional<std::uint32_t>, std::string>(arguments);
    // An empty path has to mean the menu itself. Passed through splitMenuPath it would ask for a
    // submenu with an empty title.
    const std::vector<std::string> titles = path.empty() ? std::vector<std::string>{} : splitMenuPath(path);
    const auto* items = world.openMenuItems(titles);
    if (!items) throw DaemonCommandError("no submenu: " + path);
    // Modifiers given with the command are Carbon bits and need converting; without them the keys
    // held in the World now decide.
    const std::uint64_t flags = modifiers ? flagsOfCarbon(*modifiers) : world.heldModifierFlags();
    return menuRowsJson(World::menuRows(*items, flags, Point{}, 0));
}

}  // namespace kestrune::sim
