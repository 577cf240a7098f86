/*
 * Builds the gap rows of the Layout tab from one static table, in which each entry names a pane
 * field, a configuration key, a fallback and the texts. A loop turns every entry into a cell that
 * holds a stepper above its help text. The stepper gets a binding to the pane's field for the
 * shown value and a lambda that writes the number to the shared store.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Preferences/FineTuningRows.hpp"
#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"

// The Layout tab's rows.

namespace kestrune {

std::vector<ViewNode> GeneralSettingsView::gapsRows(const ViewEnvironment& environment) {
    // The mirror column is a pointer to member, so the table can be static and constexpr while the
    // loop resolves each entry against the current pane.
    struct Gap {
        const char* id;
        const char* title;
        double GeneralSettingsView::* mirror;
        const char* help;
        const char* key;
        double fallback;
    };
    static constexpr Gap gaps[] = {
        {"inner", "Inner gap", &GeneralSettingsView::innerGap, "Space between neighbouring windows on the Strip.",
         "layout.inner-gap", 8},
        {"outerHorizontal", "Outer gap \xE2\x80\x94 horizontal", &GeneralSettingsView::outerGapH,
         "Margin from the left and right screen edges, shown on the focused window.", "layout.outer-gap-horizontal", 0},
        {"outerVertical", "Outer gap \xE2\x80\x94 vertical", &GeneralSettingsView::outerGapV,
         "Margin from the top and bottom screen edges, on every window.", "layout.outer-gap-vertical", 0},
    };
    std::vector<ViewNode> rows;
    if (!context_) return rows;
    const NumberFormat format = numberFormat(0, 0);
    // The write lambda captures this shared pointer and its own copy of the key, so both stay
    // valid after this call returns.
    const std::shared_ptr<ConfigStore> store = context_->sharedConfigStore();
    for (const Gap& gap : gaps) {
        const std::string id = std::string("settings.layout.gap.") + gap.id;
        double* field = &(this->*gap.mirror);
        // The stored value as the configuration holds it now: a click to it writes nothing.
        const double stored = SettingReading::readNumber(store->config, gap.key, gap.fallback);
        // For the entry "inner" the stepper gets the id settings.layout.gap.inner, this column
        // adds .cell and the text adds .help.
        ViewNode row;
        row.kind = ViewNode::Kind::vstack;
        row.id = id + ".cell";
        row.alignment = ViewNode::Alignment::topLeading;
        row.fillsWidth = true;
        row.spacing = SettingRows::labelSpacing;
        row.children.push_back(FineTuningRows::gapStepper(
            id, gap.title, ViewBinding<double>::of(*field),
            [store, key = std::string(gap.key)](double points) { store->set(key, JSONValue(points)); }, stored,
            onSettingsChanged, format, environment));
        row.children.push_back(SettingRows::help(id + ".help", gap.help, helpWidth(), environment));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kestrune
