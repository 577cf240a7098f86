/*
 * Draws the rules pane and carries its edits back to the rules store and the configuration. node()
 * stacks the switch, the table, the action bar and the footnote; table() has cell() build the
 * cells, and these write through ruleBinding(), which looks the rule up by id in the store every
 * time. Callbacks left in the node reach the view through a weak pointer to self_, so they do
 * nothing once that is gone. Changes to the view's own state are announced with changed(). Rows
 * are carried from one build to the next in keptRows_, which works only while sharedApps_ keeps
 * its address for an unchanged list.
 */
#include "Kestrune/RulesEditorView/RulesEditorView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/RulesEditorView/AppChoices.hpp"
#include "Kestrune/RulesEditorView/AppSelector.hpp"
#include "Kestrune/RulesEditorView/RuleEdit.hpp"
#include "Kestrune/RulesEditorView/WidthControl.hpp"
#include "Kestrune/Views/ViewDivider.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTable.hpp"
#include "Kestrune/Views/ViewToggle.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"

#include <algorithm>
#include <cstdint>
#include <map>

namespace kestrune {

namespace {

// The values are indexes into rulesColumns() and the cases of cell(), so a column added or moved
// here must be added or moved there too.
enum RulesColumn : std::size_t { onColumn, appColumn, titleColumn, floatColumn, ignoreColumn, widthColumn };

const std::vector<ViewTable::Column>& rulesColumns() {
    static const std::vector<ViewTable::Column> columns{
        {"On", ViewTable::Width::fixed(34)},
        {"Application", ViewTable::Width::flexible()},
        {"Title matches (regex)", ViewTable::Width::flexible()},
        {"Float", ViewTable::Width::fixed(44)},
        {"Ignore", ViewTable::Width::fixed(48)},
        {"Width", ViewTable::Width::range(160, 200)},
    };
    return columns;
}

}  // namespace

RulesEditorView::RulesEditorView(std::shared_ptr<RulesStore> rulesStore, std::function<void()> apply,
                                 std::function<void()> settingsChanged, ProcessContext* context)
    : store(std::move(rulesStore)),
      onApply(std::move(apply)),
      onSettingsChanged(std::move(settingsChanged)),
      context_(context) {}

std::vector<AppChoice> RulesEditorView::runningAppChoices(AXClient& client, Workspace& workspace,
                                                          const std::string& locale) {
    // The scan is held in a local because AppChoices::from takes a span, which does not own the
    // applications it reads.
    const AXClient::CandidateScan scan = client.candidateApplications();
    return AppChoices::from(scan.apps, locale, [&workspace](Pid pid) { return workspace.icon(pid); });
}

// Wraps an action for use in a node, which can outlive the view: the action runs only if self_ can
// still be locked at the time of the call.
std::function<void()> RulesEditorView::guarded(std::function<void(RulesEditorView&)> action) const {
    return [weak = std::weak_ptr<RulesEditorView*>(self_), action = std::move(action)] {
        if (const auto self = weak.lock()) action(**self);
    };
}

void RulesEditorView::changed() {
    if (onStateChange) onStateChange();
}

bool RulesEditorView::managesAccessoryWindows() const {
    // Without a context the switch shows on, the same value that is passed as the fallback for
    // reading the configuration.
    if (!context_) return true;
    return SettingReading::readBool(context_->configStore().config, switchKey, true);
}

// The value is stored before onSettingsChanged runs, so a listener that reads the configuration
// finds the new one. Without a context nothing is stored, but both callbacks still run.
void RulesEditorView::setManagesAccessoryWindows(bool on) {
    if (context_) context_->configStore().set(switchKey, JSONValue(on));
    if (onSettingsChanged) onSettingsChanged();
    changed();
}

void RulesEditorView::addRule() {
    if (!store) return;
    AppRule fresh;
    // The id is what bindings, cell ids, the selection and kept rows find the rule by, so it has
    // to be unique and set before the rule enters the store.
    fresh.id = UUID::random();
    fresh.isEnabled = true;
    std::vector<AppRule> rules = store->rules();
    rules.push_back(std::move(fresh));
    store->setRules(std::move(rules));
}

// Does nothing without a selection. The selection is cleared even when there is no store or the
// rule has already gone, so it cannot keep naming a removed rule.
void RulesEditorView::removeSelectedRule() {
    if (!selection) return;
    if (store) {
        std::vector<AppRule> rules = store->rules();
        std::erase_if(rules, [&](const AppRule& rule) { return rule.id == *selection; });
        store->setRules(std::move(rules));
    }
    selection.reset();
    changed();
}

void RulesEditorView::applyToOpenWindows() {
    if (onApply) onApply();
}

// Ignored while the pane is hidden; visibilityChanged() makes up for the missed refresh when the
// pane is shown again.
void RulesEditorView::settingsDidChange() {
    if (!isVisible) return;
    ++refreshTick;
    changed();
}

void RulesEditorView::visibilityChanged(bool visible) {
    if (!visible) return;
    ++refreshTick;
    changed();
}

// Captures the store and the rule's id, not a row index, so an edit still reaches its own rule
// after others were added or removed. It does not hold the view. Writing replaces the whole rule,
// so callers start from a fresh value() and change one field.
ViewBinding<AppRule> RulesEditorView::ruleBinding(const UUID& id) const {
    const std::shared_ptr<RulesStore> rules = store;
    return {[rules, id] {
                if (rules)
                    for (const AppRule& rule : rules->rules())
                        if (rule.id == id) return rule;
                // The rule is gone or there is no store: a blank rule with the same id is
                // returned, so readers need no special case.
                AppRule missing;
                missing.id = id;
                return missing;
            },
            [rules, id](AppRule edited) {
                if (!rules) return;
                std::vector<AppRule> list = rules->rules();
                const auto found = std::find_if(list.begin(), list.end(), [&](const AppRule& rule) { return rule.id == id; });
                // An edit that arrives after its rule was removed is dropped and does not bring
                // the rule back.
                if (found == list.end()) return;
                *found = std::move(edited);
                rules->setRules(std::move(list));
            }};
}

std::string RulesEditorView::cellID(const UUID& id, const char* cell) {
    // Built from the rule's UUID, not its position, so a control keeps its id when rows above it
    // come or go. AppSelector adds to it, giving ids that end in ".app.menu" and ".app.field".
    return std::string(paneID) + "." + id.uuidString() + "." + cell;
}

std::string RulesEditorView::rowID(const UUID& id) const {
    // A throwaway table works out the id, which leaves the format to ViewTable. It matches the
    // drawn row only while table() uses the same tableID and the same uuidString() row keys.
    ViewTable shown;
    shown.id = tableID;
    return shown.rowID(id.uuidString());
}

ViewNode RulesEditorView::switchRow(double width, const ViewEnvironment& environment) {
    const std::weak_ptr<RulesEditorView*> weak = self_;
    ViewBinding<bool> isOn{[weak] {
                               const auto self = weak.lock();
                               // With the view gone the switch reads as on, and the writer below
                               // does nothing.
                               return !self || (**self).managesAccessoryWindows();
                           },
                           [weak](bool on) {
                               if (const auto self = weak.lock()) (**self).setManagesAccessoryWindows(on);
                           }};
    // The 48 is the row's left and right padding of 24 each, set below; a pane 700 wide leaves 652
    // for the switch. Change both together.
    ViewNode toggle =
        SettingRows::settingSwitch(switchID, switchTitle, switchDescription, std::move(isOn), width - 48, environment);
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = std::string(switchID) + ".row";
    row.fillsWidth = true;
    row.padding = EdgeInsets{12, 24, 12, 24};
    row.children.push_back(std::move(toggle));
    return row;
}

ViewNode RulesEditorView::cell(const AppRule& rule, std::size_t column, double width,
                               const ViewEnvironment& environment) {
    // Every control in the row gets this one binding, so edits made in different cells build on
    // the stored rule and not on the copy drawn here.
    const ViewBinding<AppRule> bound = ruleBinding(rule.id);
    // Float and Ignore: checked only for true, unchecking writes absent.
    const auto box = [&](const char* name, const char* help, bool checked, AppRule (*edit)(AppRule, bool)) {
        ViewToggle toggle;
        toggle.id = cellID(rule.id, name);
        toggle.style = ViewToggle::Style::checkbox;
        toggle.accessibilityLabel = name;
        toggle.enabled = RuleEdit::boxEnabled(rule, checked);
        // The box shows the state it was built with, but a click edits the rule as stored at that
        // moment, so changes made since in other fields survive.
        toggle.isOn = {[checked] { return checked; },
                       [bound, edit](bool on) { bound.write(edit(bound.value(), on)); }};
        ViewNode node = toggle.node(environment);
        // A box that cannot be clicked explains that the rule needs a scope first; the
        // accessibility hint carries the same text.
        node.helpText = toggle.enabled ? help : scopeFirstHelp;
        node.accessibility.hint = node.helpText;
        return node;
    };
    switch (column) {
        case onColumn: {
            ViewToggle toggle;
            toggle.id = cellID(rule.id, "enabled");
            toggle.style = ViewToggle::Style::checkbox;
            toggle.accessibilityLabel = "Enabled";
            toggle.isOn = {[on = rule.isEnabled] { return on; },
                           [bound](bool on) { bound.write(RuleEdit::enabled(bound.value(), on)); }};
            return toggle.node(environment);
        }
        case appColumn: {
            AppSelector selector;
            selector.id = cellID(rule.id, "app");
            selector.rule = bound;
            // The list is shared by pointer, so rows do not each copy the names and icons.
            selector.runningApps = sharedApps_;
            selector.width = width;
            return selector.node(environment);
        }
        case titleColumn: {
            TitleRegexField field;
            field.id = cellID(rule.id, "title");
            field.rule = bound;
            field.validity = &validity_;
            field.width = width;
            return field.node(environment);
        }
        case floatColumn: return box("float", floatHelp, rule.isFloating == true, &RuleEdit::floating);
        case ignoreColumn: return box("ignore", ignoreHelp, rule.isIgnored == true, &RuleEdit::ignored);
        case widthColumn: {
            WidthControl control;
            control.id = cellID(rule.id, "width");
            control.rule = bound;
            control.width = width;
            // An override that is already set counts as checked, so it can be switched off even on
            // a rule with no scope.
            control.boxEnabled = RuleEdit::boxEnabled(rule, rule.widthFraction.has_value());
            control.disabledHelp = scopeFirstHelp;
            return control.node(environment);
        }
        default: return ViewNode{};
    }
}

// Builds the table and reuses rows from the previous build where nothing they show has changed.
// The cell and keepRow closures refer to locals of this function, so they may run only during
// shown.node(); the selection binding stays in the node and therefore holds the view weakly.
ViewNode RulesEditorView::table(double width, std::optional<double> rowsHeight, const ViewEnvironment& environment) {
    const std::vector<AppRule> empty;
    const std::vector<AppRule>& rules = store ? store->rules() : empty;
    ViewTable shown;
    shown.id = tableID;
    shown.columns = rulesColumns();
    shown.width = width;
    shown.rowsHeight = rowsHeight;
    shown.rows.reserve(rules.size());
    std::map<std::string, const AppRule*> byRow;
    for (const AppRule& rule : rules) {
        std::string row = rule.id.uuidString();
        // Points into rules, which must not change until the node is built. For a repeated id the
        // first rule is the one found.
        byRow.emplace(row, &rule);
        shown.rows.push_back(std::move(row));
    }
    const std::weak_ptr<RulesEditorView*> weak = self_;
    shown.selection = {[weak]() -> std::optional<std::string> {
                           const auto self = weak.lock();
                           if (!self || !(**self).selection) return std::nullopt;
                           return (**self).selection->uuidString();
                       },
                       [weak](std::optional<std::string> row) {
                           const auto self = weak.lock();
                           if (!self) return;
                           // No row, or a key that is not a UUID, clears the selection.
                           std::optional<UUID> chosen = row ? UUID::parse(*row) : std::nullopt;
                           // Choosing the selected row again must not announce a change, or it
                           // would cause a needless redraw.
                           if (chosen == (**self).selection) return;
                           (**self).selection = chosen;
                           (**self).changed();
                       }};
    shown.cell = [&](const std::string& row, std::size_t column, double cellWidth) {
        const auto found = byRow.find(row);
        return found == byRow.end() ? ViewNode{} : cell(*found->second, column, cellWidth, environment);
    };
    // A row is built again only when its rule or what it is drawn with changed.
    const ViewPalette palette = ViewPalette::of(environment);
    // Joins everything outside the rule that affects a row's drawing: at width 700 in light mode,
    // enabled, with no contrast or transparency setting, it starts "700.000000le--". The address
    // of the application list stands for its contents. An input that cells newly depend on must be
    // added here, or kept rows will show its old value.
    std::string look = std::to_string(width) + (environment.dark ? "d" : "l") + (environment.isEnabled ? "e" : "x") +
                       (environment.increasedContrast ? "c" : "-") + (environment.reduceTransparency ? "t" : "-") +
                       std::to_string(palette.accent.red) + "," + std::to_string(palette.accent.green) + "," +
                       std::to_string(palette.accent.blue) + "@" +
                       std::to_string(reinterpret_cast<std::uintptr_t>(sharedApps_.get()));
    // Collects only the rows asked for in this build, so entries of removed rules disappear when
    // it replaces keptRows_.
    std::map<UUID, KeptRow> kept;
    shown.keepRow = [&](const std::string& row, bool selected, const std::function<ViewNode()>& build) {
        const auto found = byRow.find(row);
        if (found == byRow.end()) return build();
        const AppRule& rule = *found->second;
        const auto before = keptRows_.find(rule.id);
        // The selected state is compared as well, so moving the selection rebuilds the row that
        // lost it and the row that gained it, and the others are kept.
        if (before != keptRows_.end() && before->second.node && before->second.selected == selected &&
            before->second.look == look &&
            before->second.rule == rule) {
            // The entry is moved, not copied, since the old map is discarded after this build.
            auto entry = kept.emplace(rule.id, std::move(before->second)).first;
            return keptNode(entry->second.node);
        }
        // The node is const because the kept entry and the returned row share it.
        auto node = std::make_shared<const ViewNode>(build());
        kept[rule.id] = KeptRow{rule, selected, look, node};
        return keptNode(std::move(node));
    };
    ViewNode node = shown.node(environment);
    // Must follow shown.node(), during which keepRow still reads the old map and fills the new
    // one.
    keptRows_ = std::move(kept);
    return node;
}

ViewNode RulesEditorView::actionBar(const ViewEnvironment& environment) {
    ViewNode bar;
    bar.kind = ViewNode::Kind::hstack;
    bar.id = std::string(paneID) + ".actions";
    bar.fillsWidth = true;
    bar.spacing = 8;
    bar.padding = EdgeInsets{8, 8, 8, 8};

    const auto iconButton = [&](const char* id, const char* symbol, const char* help, bool enabled,
                                void (RulesEditorView::*action)()) {
        ViewPushButton button;
        button.id = id;
        button.symbol = symbol;
        button.style = ViewPushButton::Style::plain;
        button.width = 22;
        button.height = 22;
        button.toolTip = help;
        button.accessibilityLabel = help;
        button.enabled = enabled;
        // The member function is called through guarded(), so the button may outlive the view; the
        // number passed by the button is not used.
        button.action = [run = guarded([action](RulesEditorView& self) { (self.*action)(); })](std::int64_t) { run(); };
        ViewNode node = button.node(environment);
        node.helpText = help;
        return node;
    };
    bar.children.push_back(iconButton(addID, "plus", "Add a rule", true, &RulesEditorView::addRule));
    // The minus button's state is fixed when the bar is built, which is why each change of the
    // selection has to call changed().
    bar.children.push_back(iconButton(removeID, "minus", "Remove the selected rule", selection.has_value(),
                                      &RulesEditorView::removeSelectedRule));
    bar.children.push_back(spacerNode());

    ViewPushButton apply;
    apply.id = applyID;
    apply.title = "Apply to open windows";
    apply.style = ViewPushButton::Style::borderedProminent;
    apply.width = 0;
    apply.toolTip = "Re-tile every display so existing windows adopt their rule widths";
    apply.action = [run = guarded([](RulesEditorView& self) { self.applyToOpenWindows(); })](std::int64_t) { run(); };
    ViewNode applyNode = apply.node(environment);
    applyNode.helpText = apply.toolTip;
    bar.children.push_back(std::move(applyNode));
    return bar;
}

ViewNode RulesEditorView::footnoteNode(double width, const ViewEnvironment& environment) const {
    // The 16 is the holder's side padding of 8 and 8, so the text wraps inside it.
    ViewNode text = SettingRows::help(footnoteID, footnote, width - 16, environment);
    text.accessibility.identifier = footnoteID;
    ViewNode holder;
    holder.kind = ViewNode::Kind::hstack;
    holder.id = std::string(footnoteID) + ".row";
    holder.fillsWidth = true;
    holder.padding = EdgeInsets{0, 8, 8, 8};
    holder.children.push_back(std::move(text));
    return holder;
}

ViewNode RulesEditorView::node(const ViewEnvironment& environment) {
    // Compared by content: an equal list keeps the old pointer, and with it the kept rows. A new
    // list is allocated while the old one is still held, so the two have different addresses and
    // table() sees the change.
    if (!sharedApps_ || *sharedApps_ != runningApps)
        sharedApps_ = std::make_shared<const std::vector<AppChoice>>(runningApps);
    // Until the pane's size is known the minimum is used, and a smaller pane is laid out at the
    // minimum.
    const Size size{std::max(paneSize ? paneSize->width : minimumWidth, minimumWidth),
                    std::max(paneSize ? paneSize->height : minimumHeight, minimumHeight)};
    const ViewPalette palette = ViewPalette::of(environment);

    ViewNode pane;
    pane.kind = ViewNode::Kind::vstack;
    pane.id = paneID;
    pane.alignment = ViewNode::Alignment::topLeading;
    pane.fillsWidth = true;
    pane.fillsHeight = true;
    pane.minWidth = minimumWidth;
    pane.minHeight = minimumHeight;
    pane.foreground = palette.text;

    // These three are built before the table because their measured heights decide how much is
    // left for its rows; they are added in display order further down.
    ViewNode top = switchRow(size.width, environment);
    ViewNode bar = actionBar(environment);
    ViewNode note = footnoteNode(size.width, environment);
    std::optional<double> rowsHeight;
    if (context_) {
        // The rows take what the switch, the bar, the footnote, the header and the dividers leave.
        const TextSystem& text = context_->textSystem();
        const double used = ViewLayout::measure(top, size.width, text).height +
                            ViewLayout::measure(bar, size.width, text).height +
                            ViewLayout::measure(note, size.width, text).height + 3 + ViewTable{}.headerHeight;
        // With a height of 500 and 180 used, the rows get 320; if the rest already needs more than
        // the pane has, they get 0, not a negative height. Without a context nothing can be
        // measured and the height stays unset.
        rowsHeight = std::max(0.0, size.height - used);
    }
    pane.children.push_back(std::move(top));
    pane.children.push_back(dividerNode(false, environment.dark));
    pane.children.push_back(table(size.width, rowsHeight, environment));
    pane.children.push_back(dividerNode(false, environment.dark));
    pane.children.push_back(std::move(bar));
    pane.children.push_back(std::move(note));

    // Lets the pane follow settings changed elsewhere while it is visible.
    pane.observes.push_back({std::string(userDefaultsDidChangeNotification),
                             guarded([](RulesEditorView& self) { self.settingsDidChange(); }),
                             ViewObservation::Center::defaultCenter});
    // The watched value goes from "0" to "1" when the pane is shown. The callback reads isVisible
    // when it runs, not the value from this build.
    pane.watches.push_back({"visible", isVisible ? "1" : "0",
                            guarded([](RulesEditorView& self) { self.visibilityChanged(self.isVisible); })});
    return pane;
}

}  // namespace kestrune
