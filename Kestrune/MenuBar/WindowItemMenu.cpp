/*
 * Builds a window's context menu as a list of entries and submenus, appended in a fixed order.
 * windowItemContextMenu stores a closure on the view; when the menu opens, it asks for fresh
 * records and passes them to windowItemMenu, which copies them into one shared constant object.
 * Queries in that object decide which optional sections appear, and the small menu structs turn
 * the returned states into entries. The entries' callbacks own what they use by value or shared
 * pointer, because the builders are gone by the time an entry is chosen.
 */
#include "Kestrune/MenuBar/WindowItemMenu.hpp"

#include "Kestrune/MenuBar/ContextMenuOpenReporter.hpp"
#include "Kestrune/MenuBar/StripMenuItems.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneRules/Support/Graphemes.hpp"

#include <cmath>
#include <optional>
#include <utility>

namespace kestrune {

namespace {

// The action is stored even when enabled is false; callers pass false for an entry that should be
// seen but not chosen.
ViewMenuItem windowMenuButton(std::string title, std::string symbol, std::function<void()> action,
                              bool enabled = true) {
    ViewMenuItem item{ViewMenuItem::Role::normal, std::move(title), std::move(symbol), std::move(action)};
    item.enabled = enabled;
    return item;
}

// The action receives no argument telling the new state, so each caller binds the value to commit
// into the closure beforehand.
ViewMenuItem windowMenuToggle(std::string title, bool on, std::function<void()> action) {
    ViewMenuItem item{ViewMenuItem::Role::normal, std::move(title), {}, std::move(action)};
    item.checked = on;
    return item;
}

ViewMenuItem windowMenuSubmenu(std::string title, std::string symbol, std::vector<ViewMenuItem> items) {
    ViewMenuItem item{ViewMenuItem::Role::normal, std::move(title), std::move(symbol), {}};
    item.submenu = std::move(items);
    return item;
}

std::string monitorText(const WindowMenuDisplayTarget& target) {
    return "Monitor " + std::to_string(target.index) + ": " + target.name;
}

}  // namespace

// lockTitle decides whether the lock entry exists, canLock only whether it is enabled. With no
// lockTitle and isMember false the list is empty, and the caller then adds nothing.
std::vector<ViewMenuItem> WindowGroupMenuItems::items() const {
    std::vector<ViewMenuItem> out;
    // The closures take this copy of the id and a share of actions instead of capturing this:
    // appendSelectionGroup calls items() on a temporary that does not live until a choice is made.
    const WindowNumber id = windowID;
    if (state.lockTitle)
        out.push_back(windowMenuButton(
            *state.lockTitle, "lock",
            [actions = actions, id] {
                if (actions && actions->onLock) actions->onLock(id);
            },
            state.canLock));
    if (state.isMember) {
        out.push_back(windowMenuButton("Remove from Group", "rectangle.badge.minus", [actions = actions, id] {
            if (actions && actions->onRemove) actions->onRemove(id);
        }));
        out.push_back(windowMenuButton("Ungroup", "lock.open", [actions = actions, id] {
            if (actions && actions->onUngroup) actions->onUngroup(id);
        }));
    }
    return out;
}

std::string StripFocusCenteringMenu::modeName(CenteringMode mode) {
    switch (mode) {
        case CenteringMode::alwaysCenter: return "Always Center";
        case CenteringMode::fillToEdges: return "Fill to Edges";
        case CenteringMode::edgePacked: return "Edge Packed";
    }
    // Reached only by a value outside the three enumerators; without a return here such a value
    // would run off the end of the function, which is undefined.
    return "Always Center";
}

std::vector<ViewMenuItem> StripFocusCenteringMenu::items() const {
    std::vector<ViewMenuItem> out;
    // Every toggle commits its own value, also the one already on.
    const auto commit = std::make_shared<const std::function<bool(std::optional<CenteringMode>)>>(state.commit);
    // Binds one value per entry while all entries share a single commit function. nullopt stands
    // for dropping the override, and the bool that commit returns is ignored.
    const auto choose = [commit](std::optional<CenteringMode> mode) {
        return [commit, mode] {
            if (*commit) (*commit)(mode);
        };
    };
    // Ticked only when there is no override. An override equal to the global mode still ticks the
    // mode's own entry below: with both at edgePacked, "Edge Packed" is ticked and this entry is
    // not.
    out.push_back(windowMenuToggle("Use Global Default \u2014 " + modeName(state.global), !state.centeringOverride,
                                   choose(std::nullopt)));
    out.push_back(ViewMenuItem::divider());
    // An empty override compares unequal to every mode, so none of these is ticked while the
    // global default applies.
    for (const CenteringMode mode : allCenteringModes)
        out.push_back(windowMenuToggle(modeName(mode), state.centeringOverride == mode, choose(mode)));
    // A hold only adds these two lines of text; the toggles above stay enabled and still commit.
    if (state.hasArrangeHold) {
        out.push_back(ViewMenuItem::divider());
        out.push_back(ViewMenuItem::text("Arrange Evenly keeps its layout while held."));
        out.push_back(ViewMenuItem::text("Your choice applies when the hold ends."));
    }
    return out;
}

// Rounds to the nearest whole percent, so 0.667 gives 66.7 and then "67%". The argument must be
// finite, which items() checks before calling.
std::string StripHeightMenu::presetTitle(double preset) { return std::to_string(std::lround(preset * 100)) + "%"; }

std::vector<ViewMenuItem> StripHeightMenu::items() const {
    std::vector<ViewMenuItem> out;
    const auto commit = std::make_shared<const std::function<bool(double)>>(state.commit);
    const auto choose = [commit](double fraction) {
        return [commit, fraction] {
            if (*commit) (*commit)(fraction);
        };
    };
    // Ticks use exact comparison. A fraction of 0.4 with presets 0.5 and 0.25 therefore ticks
    // nothing, neither here nor among the presets.
    out.push_back(windowMenuToggle("Full Height", state.fraction == 1.0, choose(1.0)));
    // What is full height or more, or no finite number, is not offered (rounding infinity is undefined).
    for (const double preset : state.presets)
        if (std::isfinite(preset) && preset < 1.0)
            out.push_back(windowMenuToggle(presetTitle(preset), state.fraction == preset, choose(preset)));
    out.push_back(ViewMenuItem::divider());
    // Needs no shared pointer as commit does, since this is the one entry that holds the callback.
    out.push_back(windowMenuButton("Make All Strips Full Height", {}, [all = state.makeAllFullHeight] {
        if (all) all();
    }));
    return out;
}

std::string WindowOverridesMenu::shortTitle(const std::string& title) {
    // The boundaries are byte offsets into this validated copy, so the cut below must be taken
    // from it and not from title, whose bytes may differ.
    const std::string valid = Graphemes::validUTF8(title);
    const auto bounds = Graphemes::bounds(valid);
    // The boundaries include both ends, one more than the characters. 32 characters give 33
    // boundaries and stay whole; 33 give 34 and are cut at bounds[31], the end of the 31st
    // character, so the result with its ellipsis is 32 long.
    if (bounds.size() < 34) return title;
    return valid.substr(0, bounds[31]) + "\u2026";
}

std::vector<ViewMenuItem> WindowOverridesMenu::items() const {
    std::vector<ViewMenuItem> out;
    const auto send = std::make_shared<const std::function<void(const RuleOverrideCommand&)>>(onOverride);
    // The command holds the opposite of the state shown: a ticked entry (on is true) sends false
    // and an unticked one sends true. That value is fixed when the menu is built. The references
    // captured here are used only while items() runs; the stored closure holds send and command by
    // value.
    const auto toggle = [&](std::string title, bool on, RuleLevel level, RuleOverride::Dimension dimension) {
        // The command carries the whole title, whatever the item shows.
        RuleOverrideCommand command{windowID, bundleID, appName, windowTitle, level, dimension, !on};
        out.push_back(windowMenuToggle(std::move(title), on, [send, command] {
            if (*send) (*send)(command);
        }));
    };
    toggle("Always Float " + appName, state.appFloat, RuleLevel::app, RuleOverride::Dimension::float_);
    toggle("Don't Manage " + appName, state.appIgnore, RuleLevel::app, RuleOverride::Dimension::ignore);
    // A window rule is keyed by the title, so an untitled window gets only the two application
    // entries.
    if (!windowTitle.empty()) {
        const std::string quoted = "\u201c" + shortTitle(windowTitle) + "\u201d";
        out.push_back(ViewMenuItem::divider());
        toggle("Always Float " + quoted, state.windowFloat, RuleLevel::window, RuleOverride::Dimension::float_);
        toggle("Don't Manage " + quoted, state.windowIgnore, RuleLevel::window, RuleOverride::Dimension::ignore);
    }
    out.push_back(ViewMenuItem::divider());
    out.push_back(windowMenuButton("Edit Rules\u2026", "list.bullet.rectangle", [edit = onEditRules] {
        if (edit) edit();
    }));
    return out;
}

namespace {

// selection must not be null, as it is dereferenced without a check. Each closure shares it, which
// keeps its callbacks alive as long as the entry.
void appendSelectionGroup(std::vector<ViewMenuItem>& out, WindowNumber id,
                          const std::shared_ptr<const WindowMenuSelectionActions>& selection) {
    out.push_back(ViewMenuItem::divider());
    // The query runs now, during the build, and a missing one hides the entry. A missing
    // onGroupVerticalSplit, by contrast, leaves the entry visible but without effect.
    if (selection->canGroupVerticalSplit && selection->canGroupVerticalSplit(id))
        out.push_back(windowMenuButton("Group into Vertical Split", "rectangle.split.1x2", [selection, id] {
            if (selection->onGroupVerticalSplit) selection->onGroupVerticalSplit(id);
        }));
    if (selection->groups) {
        // Copied out into an object of its own because WindowGroupMenuItems takes a shared pointer
        // to the group actions alone.
        const auto groups = std::make_shared<const WindowGroupMenuActions>(*selection->groups);
        const WindowGroupMenuState state = groups->state ? groups->state(id) : WindowGroupMenuState{};
        // items() returns its vector by value, so the entries can be moved out one by one without
        // touching the temporary that made them.
        for (auto& item : WindowGroupMenuItems{id, state, groups}.items()) out.push_back(std::move(item));
    }
    if (selection->showsArrange) {
        // Arranging needs at least two windows and room for all of them. With 4 selected and 3
        // fitting the entry reads "Arrange Evenly (only 3 fit)" and is disabled; with 4 and 4 it
        // reads "Arrange 4 Evenly" and is enabled. One selected window counts as short even if it
        // fits.
        const bool isShort = selection->arrangeCount < 2 || selection->fittingCount < selection->arrangeCount;
        std::string title = isShort ? "Arrange Evenly (only " + std::to_string(selection->fittingCount) + " fit)"
                                    : "Arrange " + std::to_string(selection->arrangeCount) + " Evenly";
        out.push_back(windowMenuButton(
            std::move(title), "rectangle.split.3x1",
            [selection] {
                if (selection->onArrange) selection->onArrange();
            },
            !isShort));
    }
    out.push_back(windowMenuButton("Select All on this Desktop", "checklist", [selection] {
        if (selection->onSelectAll) selection->onSelectAll();
    }));
    if (selection->hasSelection)
        out.push_back(windowMenuButton("Clear Selection", "xmark.circle", [selection] {
            if (selection->onClear) selection->onClear();
        }));
    out.push_back(ViewMenuItem::divider());
}

// Two runs: sending the window to another display, then creating a desktop on any display. The
// second takes no window id, since it does not move the window. actions must not be null.
std::vector<ViewMenuItem> displaySubmenu(WindowNumber id, const std::vector<WindowMenuDisplayTarget>& targets,
                                         const std::shared_ptr<const WindowMenuActions>& actions) {
    std::vector<ViewMenuItem> out;
    // The current display is left out here but not below. If it is the only target, the first run
    // is empty, no divider is added, and just its "New Desktop on" entry remains.
    for (const auto& target : targets)
        if (!target.isCurrent)
            out.push_back(windowMenuButton(monitorText(target), "display", [actions, id, display = target.id] {
                if (actions->onSendToDisplay) actions->onSendToDisplay(id, display);
            }));
    if (!out.empty()) out.push_back(ViewMenuItem::divider());
    for (const auto& target : targets)
        out.push_back(windowMenuButton("New Desktop on " + monitorText(target), "plus.rectangle.on.rectangle",
                                       [actions, display = target.id] {
                                           if (actions->onCreateDesktopOnDisplay) actions->onCreateDesktopOnDisplay(display);
                                       }));
    return out;
}

}  // namespace

// Each optional section needs both a query and an answer: a missing query and one that returns
// nothing both leave the section out, together with its divider.
ViewMenu windowItemMenu(bool showsItems, const WindowMenuItem& item, const WindowMenuActions& records,
                        const Settings* settings, const StripMenuDialogs& dialogs) {
    ViewMenu menu;
    // Returns before the records are copied, so no query runs for a menu that shows nothing.
    if (!showsItems) return menu;
    // The menu's own copy: a choice acts on the records as they were built.
    const auto actions = std::make_shared<const WindowMenuActions>(records);
    const WindowNumber id = item.windowID;
    auto& out = menu.items;
    // Takes a pointer to the member and not the callback itself, so the callback is looked up in
    // the shared copy when the entry is chosen; an empty one then does nothing.
    const auto call = [actions, id](std::function<void(WindowNumber)> WindowMenuActions::*member) {
        return [actions, id, member] {
            if (const auto& f = (*actions).*member) f(id);
        };
    };

    // Both forms run the same toggle callback; isFloating changes only the title and symbol. The
    // callback is not told which form was shown.
    out.push_back(item.isFloating
                      ? windowMenuButton("Tile Window", "rectangle.split.2x1", call(&WindowMenuActions::onToggleFloat))
                      : windowMenuButton("Float Window", "macwindow.on.rectangle", call(&WindowMenuActions::onToggleFloat)));
    out.push_back(windowMenuButton("Minimize", "minus.circle", call(&WindowMenuActions::onMinimize)));
    out.push_back(windowMenuButton("Snooze\u2026", "clock", call(&WindowMenuActions::onSnooze)));
    // Tested in this order: a minimized window never asks the scratchpad.
    if (settings && settings->labsScratchpadEnabled() && !item.isMinimized && actions->canSendToScratchpad &&
        actions->canSendToScratchpad(id))
        out.push_back(windowMenuButton("Send to Scratchpad", "tray", call(&WindowMenuActions::onSendToScratchpad)));
    out.push_back(ViewMenuItem::divider());

    // The list is fetched once and kept for the submenu. An empty list gives no submenu at all,
    // not an empty one.
    if (actions->displayTargets)
        if (const auto targets = actions->displayTargets(); !targets.empty())
            out.push_back(windowMenuSubmenu("Send To Display", "display.2", displaySubmenu(id, targets, actions)));
    // The selection is an optional inside the records; its own shared copy lets
    // appendSelectionGroup work without knowing the rest of them.
    if (actions->selection)
        appendSelectionGroup(out, id, std::make_shared<const WindowMenuSelectionActions>(*actions->selection));
    // The second argument counts displays with a sign: -1 is one to the left, +1 one to the right.
    // Both entries stay enabled whatever displays exist.
    out.push_back(windowMenuButton("Move to Left Display", "arrow.left", [actions, id] {
        if (actions->onSend) actions->onSend(id, -1);
    }));
    out.push_back(windowMenuButton("Move to Right Display", "arrow.right", [actions, id] {
        if (actions->onSend) actions->onSend(id, +1);
    }));
    out.push_back(ViewMenuItem::divider());

    if (actions->stripMenu)
        if (auto strip = actions->stripMenu(id)) {
            out.push_back(ViewMenuItem::header("Strip"));
            for (auto& entry : StripMenuItems{std::move(*strip)}.menu(settings, dialogs).items)
                out.push_back(std::move(entry));
        }
    if (actions->stripOrder)
        if (const auto order = actions->stripOrder(id)) {
            // The request is copied into the closure, because order ends with the block below
            // while the entry lives on.
            const auto move = [actions](const std::optional<StripReorderRequest>& request) {
                return [actions, request] {
                    if (request && actions->onStripMove) actions->onStripMove(*request);
                };
            };
            // A direction without a request stays visible but disabled, so both entries keep their
            // places. With only down set, "Move Strip Up" is greyed out and "Move Strip Down"
            // works.
            out.push_back(windowMenuButton("Move Strip Up", "arrow.up", move(order->up), order->up.has_value()));
            out.push_back(windowMenuButton("Move Strip Down", "arrow.down", move(order->down), order->down.has_value()));
            out.push_back(ViewMenuItem::divider());
        }
    if (actions->stripCentering)
        if (auto centering = actions->stripCentering(id)) {
            out.push_back(windowMenuSubmenu("Strip Focus Centering", {},
                                            StripFocusCenteringMenu{std::move(*centering)}.items()));
            out.push_back(ViewMenuItem::divider());
        }
    if (actions->stripHeight)
        if (auto height = actions->stripHeight(id)) {
            out.push_back(windowMenuSubmenu("Strip Height", {}, StripHeightMenu{std::move(*height)}.items()));
            out.push_back(ViewMenuItem::divider());
        }
    // Without a bundle identifier there is no rule to write, and nothing is asked.
    if (item.bundleID) {
        // With no ruleState query the entries are built from a default state; choosing one still
        // sends its command through onOverride.
        const WindowRuleState rules =
            actions->ruleState ? actions->ruleState(*item.bundleID, item.windowTitle) : WindowRuleState{};
        WindowOverridesMenu overrides{id,    *item.bundleID,      item.appName,         item.windowTitle,
                                      rules, actions->onOverride, actions->onEditRules};
        out.push_back(windowMenuSubmenu("Window Overrides", "slider.horizontal.3", overrides.items()));
        out.push_back(ViewMenuItem::divider());
    }

    out.push_back(windowMenuButton("Close Window", "xmark", call(&WindowMenuActions::onClose)));
    // Built like the other buttons and then given the destructive role, which the helper has no
    // parameter for.
    ViewMenuItem quit = windowMenuButton("Quit App", "power", call(&WindowMenuActions::onQuit));
    quit.role = ViewMenuItem::Role::destructive;
    out.push_back(std::move(quit));
    return menu;
}

// Must run after the view has its children, as it puts the reporter in front of them in the list
// and so behind them on screen. Any context menu already set on the view is replaced.
void windowItemContextMenu(ViewNode& view, std::string reporterID, Size size, bool showsItems, WindowMenuItem item,
                           WindowMenuSource source, std::function<void()> onOpen) {
    ContextMenuOpenReporter reporter{std::move(onOpen)};
    // Room first: the children are moved once, not moved and then moved again.
    view.children.reserve(view.children.size() + 1);
    view.children.insert(view.children.begin(), reporter.build(reporterID, size));
    // The closure owns item and source, so the settings pointer handed on stays valid for the
    // whole build. item is the one given when the view was made; only the records are fetched
    // again at each opening.
    view.contextMenu = [showsItems, item = std::move(item), source = std::move(source)]() -> ViewMenu {
        if (!source.actions) return {};
        const auto actions = source.actions();
        if (!actions) return {};
        return windowItemMenu(showsItems, item, *actions, source.settings.get(), source.dialogs);
    };
}

}  // namespace kestrune
