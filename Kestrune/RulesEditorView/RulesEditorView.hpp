#pragma once

// The window-rules pane of the Settings window: the switch for menu-bar
// application windows, the table of the rules store's rules (one row per
// rule, in the store's order, each cell editing its rule in place), the bar
// that adds and removes rules and re-tiles the open windows, and the
// footnote on which rule wins. It keeps no copy of the rules: every build
// reads the store's list and every edit assigns the whole list back through
// `RulesStore::setRules`, which writes the configuration and reaches the
// window manager. Built once by the window's root with the store and the
// two callbacks; handed at each build whether it is on screen (the window
// visible on the Rules tab) and the running applications to offer. Its
// selection and refresh counter live as long as the pane. Main thread.

#include "Kestrune/Preferences/AppChoice.hpp"
#include "Kestrune/RulesEditorView/TitleRegexField.hpp"
#include "Kestrune/Store/RulesStore.hpp"
#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Identity/UUID.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class AXClient;
class ProcessContext;
class Workspace;

class RulesEditorView {
public:
    static constexpr const char* paneID = "rules";
    static constexpr const char* switchID = "rules.manageAccessory";
    static constexpr const char* tableID = "rules.table";
    static constexpr const char* addID = "rules.add";
    static constexpr const char* removeID = "rules.remove";
    static constexpr const char* applyID = "rules.apply";
    static constexpr const char* footnoteID = "rules.footnote";
    static constexpr double minimumWidth = 540;
    static constexpr double minimumHeight = 360;
    static constexpr const char* switchKey = "layout.manage-accessory-windows";
    static constexpr const char* switchTitle = "Manage menu-bar app windows";
    static constexpr const char* switchDescription =
        "Also tile the real windows of apps that live in the menu bar and hide their Dock icon. Their popovers, "
        "panels and settings dialogs are left alone. A rule below can exempt one app.";
    static constexpr const char* footnote =
        "Most-specific rules (app + title) win over app-only rules and the global default. App rules apply to new "
        "windows immediately; title rules apply on the next Re-tile (\u2318\u2325\u2303T).";
    static constexpr const char* floatHelp = "Open matching windows floating \u2014 excluded from the scrolling strip";
    static constexpr const char* ignoreHelp =
        "Don't manage matching windows at all \u2014 left untiled, out of the strip. Same as the right-click "
        "\"Don't Manage\" action.";
    /// A Float, Ignore or width box on a rule for every window, while unchecked.
    static constexpr const char* scopeFirstHelp = "Choose an app or a title pattern first";

    /// Without a process (a picture of the pane alone) the switch reads and writes nothing.
    RulesEditorView(std::shared_ptr<RulesStore> store, std::function<void()> onApply,
                    std::function<void()> onSettingsChanged, ProcessContext* context = nullptr);
    RulesEditorView(const RulesEditorView&) = delete;
    RulesEditorView& operator=(const RulesEditorView&) = delete;

    /// The running applications that may own manageable windows, as
    /// choices: the window manager's candidates, once per bundle, by name.
    static std::vector<AppChoice> runningAppChoices(AXClient& client, Workspace& workspace, const std::string& locale);

    const std::shared_ptr<RulesStore> store;
    const std::function<void()> onApply;
    const std::function<void()> onSettingsChanged;
    /// Handed in at each build of the window's root.
    bool isVisible = false;
    std::vector<AppChoice> runningApps;

    /// The rule selected; none at first.
    std::optional<UUID> selection;
    /// Only grows: raised by the settings-changed notification while on
    /// screen and each time the pane comes on screen.
    std::int64_t refreshTick = 0;
    /// The pane's state changed: the window builds again (set by the controller).
    std::function<void()> onStateChange;
    /// The size the pane is laid out in (set by the controller); none: its minimum.
    std::optional<Size> paneSize;

    // --- The switch.
    /// On unless the key is explicitly false.
    bool managesAccessoryWindows() const;
    /// Writes the key explicitly, then tells the application once.
    void setManagesAccessoryWindows(bool on);

    // --- The action bar.
    /// Appends a fresh, enabled, otherwise empty rule; the selection stays.
    void addRule();
    /// Removes every rule of the selected id and clears the selection; the
    /// list is assigned also when none matched.
    void removeSelectedRule();
    void applyToOpenWindows();

    // --- Refreshing.
    void settingsDidChange();
    void visibilityChanged(bool visible);

    /// Reads and writes one rule of the store's list by its id; a rule no
    /// longer there reads as a fresh rule and takes no write.
    ViewBinding<AppRule> ruleBinding(const UUID& id) const;
    /// The ids of a row's cells.
    static std::string cellID(const UUID& id, const char* cell);
    std::string rowID(const UUID& id) const;
    PatternValidity& patternValidity() { return validity_; }

    ViewNode node(const ViewEnvironment& environment);

private:
    ViewNode switchRow(double width, const ViewEnvironment& environment);
    ViewNode table(double width, std::optional<double> rowsHeight, const ViewEnvironment& environment);
    ViewNode cell(const AppRule& rule, std::size_t column, double width, const ViewEnvironment& environment);
    ViewNode actionBar(const ViewEnvironment& environment);
    ViewNode footnoteNode(double width, const ViewEnvironment& environment) const;
    std::function<void()> guarded(std::function<void(RulesEditorView&)> action) const;
    void changed();

    /// A row as last built, kept while its rule and what it is drawn with stay.
    struct KeptRow {
        AppRule rule;
        bool selected = false;
        std::string look;
        std::shared_ptr<const ViewNode> node;
    };

    ProcessContext* context_;
    PatternValidity validity_;
    std::map<UUID, KeptRow> keptRows_;
    std::shared_ptr<const std::vector<AppChoice>> sharedApps_;
    std::shared_ptr<RulesEditorView*> self_ = std::make_shared<RulesEditorView*>(this);
};

}  // namespace kestrune
