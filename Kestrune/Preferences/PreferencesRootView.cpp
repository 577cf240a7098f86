/*
 * Builds the Settings window's tree: a sidebar, a divider and a detail area with a title bar above
 * the panes. The model ties them together: a sidebar choice writes the tab there, and a build
 * reads it to pick the title and the live pane. Every pane stays in the tree, stacked, with those
 * not chosen transparent, disabled and hidden from accessibility. Application hide and unhide
 * notices update the model's visibility, which the rules and keyboard panes are built with.
 */
#include "Kestrune/Preferences/PreferencesRootView.hpp"

#include "Kestrune/Views/ViewDivider.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSidebarList.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

namespace kestrune {

// The panes are built from the members because the parameters have been moved from by then.
// Members initialise in declaration order, so the stores, closures, hooks and model must be
// declared ahead of the panes that take them.
PreferencesRootView::PreferencesRootView(std::shared_ptr<RulesStore> rulesStore,
                                         std::shared_ptr<KeybindingStore> keybindingStore,
                                         std::function<void()> apply, std::function<void()> settingsChanged,
                                         PreferenceHooks preferenceHooks, PreferencesModel& preferencesModel,
                                         ProcessInfo& process, ProcessContext* context)
    : store(std::move(rulesStore)),
      keybindings(std::move(keybindingStore)),
      onApply(std::move(apply)),
      onSettingsChanged(std::move(settingsChanged)),
      hooks(std::move(preferenceHooks)),
      model(preferencesModel),
      process_(process),
      general_(onSettingsChanged, hooks, model, context),
      rules_(store, onApply, onSettingsChanged, context),
      keyboard_(keybindings, hooks, model, context),
      permissions_(model, context),
      about_(process) {}

// A tab without its own case falls to the general form, so several tabs can share it; the title
// bar still asks for the title by tab, not by pane.
PreferencesRootView::Pane PreferencesRootView::pane(Tab tab) {
    switch (tab) {
        case Tab::rules: return Pane::rules;
        case Tab::keyboard: return Pane::keyboard;
        case Tab::permissions: return Pane::permissions;
        case Tab::about: return Pane::about;
        default: return Pane::general;
    }
}

// The names are indexed by the enumerator's number, so their order must match Pane, and an added
// pane needs its name here or the index runs past the table.
std::string PreferencesRootView::paneID(Pane pane) {
    static constexpr const char* names[] = {"general", "rules", "keyboard", "permissions", "about"};
    return std::string(rootID) + ".pane." + names[static_cast<int>(pane)];
}

// The list is built only to derive the ID. It has the same list ID and row number as the real
// sidebar, so both give the same row ID.
std::string PreferencesRootView::rowID(Tab tab) {
    ViewSidebarList list;
    list.id = sidebarID;
    return list.rowID(static_cast<std::int64_t>(tab));
}

ViewNode PreferencesRootView::body(const ViewEnvironment& environment) {
    ViewNode root;
    root.kind = ViewNode::Kind::hstack;
    root.id = rootID;
    root.minWidth = PreferencesWindowController::minimumContentSize.width;
    root.minHeight = PreferencesWindowController::minimumContentSize.height;
    root.fillsWidth = true;
    const ViewPalette palette = ViewPalette::of(environment);
    root.foreground = palette.text;
    root.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, palette.window, std::nullopt, 0, {}});
    root.children.push_back(sidebar(environment));
    root.children.push_back(dividerNode(true, environment.dark));
    root.children.push_back(detail(environment));
    // Hidden, the window is off screen; unhidden, it is back as far as it really shows.
    root.observes.push_back({std::string(applicationDidHideNotification), [this] { model.setIsVisible(false); }});
    // With no windowShown set, unhiding leaves the model not visible. Both closures capture this,
    // so the view must outlive the tree that holds them.
    root.observes.push_back({std::string(applicationDidUnhideNotification),
                             [this] { model.setIsVisible(windowShown && windowShown()); }});
    return root;
}

ViewNode PreferencesRootView::sidebar(const ViewEnvironment& environment) const {
    ViewSidebarList list;
    list.id = sidebarID;
    list.width = sidebarWidth;
    for (const auto& section : PreferencesWindowController::sidebarSections(process_.environment())) {
        ViewSidebarList::Section entry{section.title, {}};
        for (const Tab tab : section.tabs)
            entry.rows.push_back({static_cast<std::int64_t>(tab), PreferencesWindowController::title(tab),
                                  PreferencesWindowController::symbol(tab)});
        list.sections.push_back(std::move(entry));
    }
    PreferencesModel* shared = &model;
    // The selection has no copy of its own: the getter reads the model's tab, and the setter casts
    // the row number back to a tab, the reverse of the cast that numbered the rows. A cleared
    // selection is ignored, so the current tab stays.
    list.selection = {[shared]() -> std::optional<std::int64_t> { return static_cast<std::int64_t>(shared->tab()); },
                      [shared](std::optional<std::int64_t> chosen) {
                          if (!chosen) return;
                          // A target `show` left behind goes before the tab changes.
                          shared->setScrollTarget(std::nullopt);
                          shared->setTab(static_cast<Tab>(*chosen));
                      }};
    ViewNode node = list.node(environment);
    node.accessibility.label = "Settings panes";
    return node;
}

ViewNode PreferencesRootView::detail(const ViewEnvironment& environment) {
    const Tab tab = model.tab();
    ViewNode area;
    area.kind = ViewNode::Kind::vstack;
    area.id = std::string(rootID) + ".detail";
    area.alignment = ViewNode::Alignment::topLeading;
    area.sharesRowSpace = true;
    area.fillsHeight = true;

    ViewNode bar;
    bar.kind = ViewNode::Kind::hstack;
    bar.id = std::string(rootID) + ".titleBar";
    bar.fillsWidth = true;
    bar.fixedHeight = titleHeight;
    bar.padding = EdgeInsets{0, 24, 0, 24};
    ViewNode title;
    title.kind = ViewNode::Kind::text;
    title.id = titleID;
    title.text = ViewText{{TextRun{PreferencesWindowController::title(tab), 20, FontWeight::bold}}, std::nullopt};
    title.accessibility.identifier = titleID;
    title.accessibility.label = PreferencesWindowController::title(tab);
    title.accessibility.traits = {AccessibilityTrait::header};
    bar.children.push_back(std::move(title));
    area.children.push_back(std::move(bar));

    ViewNode panes;
    panes.kind = ViewNode::Kind::zstack;
    panes.id = std::string(rootID) + ".panes";
    panes.fillsWidth = true;
    panes.fillsHeight = true;
    // Set before rules_ builds its node below. That node is built whichever tab is chosen, so the
    // pane has to be told whether it is really showing.
    rules_.isVisible = model.isVisible() && tab == Tab::rules;
    rules_.runningApps = model.runningApps();
    const Pane current = pane(tab);
    // Wraps one pane in a holder. The disabled state also goes down through the environment, so it
    // must be settled before the pane's node is built. On the keyboard tab with the window off
    // screen, the keyboard holder keeps opacity 1 but is disabled.
    const auto stacked = [&](Pane which, bool enabled, auto node) {
        const bool live = which == current;
        ViewNode holder;
        holder.kind = ViewNode::Kind::vstack;
        holder.id = paneID(which);
        holder.fillsWidth = true;
        holder.fillsHeight = true;
        holder.opacity = live ? 1 : 0;
        holder.allowsHitTesting = live;
        holder.disabled = !live || !enabled;
        holder.accessibility.identifier = holder.id;
        holder.accessibility.hidden = !live;
        holder.children.push_back(node(environment.disabled(holder.disabled)));
        panes.children.push_back(std::move(holder));
    };
    // keyboard_ builds its node after this one, so the height used is the one it already holds;
    // until it has a size, the form's height is left open.
    stacked(Pane::general, true, [&](const ViewEnvironment& in) {
        ViewNode form = general_.node(in);
        // A scroll view's ideal height is all its content's, which a column
        // hands it whole: held to the panes' area, a form taller than the
        // window scrolls.
        if (keyboard_.paneSize) form.fixedHeight = keyboard_.paneSize->height;
        return form;
    });
    stacked(Pane::rules, true, [&](const ViewEnvironment& in) { return rules_.node(in); });
    stacked(Pane::keyboard, model.isVisible(), [&](const ViewEnvironment& in) { return keyboard_.node(in); });
    stacked(Pane::permissions, true, [&](const ViewEnvironment& in) { return permissions_.node(in); });
    stacked(Pane::about, true, [&](const ViewEnvironment& in) { return about_.node(in); });
    area.children.push_back(std::move(panes));
    return area;
}

}  // namespace kestrune
