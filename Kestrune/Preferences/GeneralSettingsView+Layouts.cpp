/*
 * Turns a tab into its list of form sections by calling the pane's row builders, names the
 * displays for the rows that list them, and serves a pending scroll request. Sections are built
 * afresh from current state at each call, so some come and go with the number of displays or the
 * process environment. The scroll request waits in the model until the tab that owns its target is
 * the one showing, and is then cleared.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/CommandBridge.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Preferences/PreferencesModel.hpp"
#include "Kestrune/Preferences/SettingRows.hpp"
#include "Kestrune/Views/ViewPushButton.hpp"

#include <algorithm>
#include <numeric>

// The sections of each tab the pane serves, the display rows, and the
// deferred scroll to a section another part of the program asked for.

namespace kestrune {

namespace {

// The nullopt leaves the section's third member unset. With rows left out, the section is a bare
// header.
ViewForm::Section headed(std::string id, std::string header, std::vector<ViewNode> rows = {}) {
    return ViewForm::Section{std::move(id), std::move(header), std::nullopt, std::move(rows)};
}

}  // namespace

// Maps a scroll target to the tab that holds it. The two names must stay equal to the section ids
// built for the focus tab, and any other name yields no tab, so its request is never consumed
// here.
std::optional<GeneralSettingsView::Tab> GeneralSettingsView::tab(const std::string& scrollTarget) {
    if (scrollTarget == "limelight" || scrollTarget == "border") return Tab::focus;
    return std::nullopt;
}

// Takes the request only when three things hold: a target is pending, it equals the one passed in,
// and the showing tab owns it. Otherwise the request stays in the model for a later call, for
// example after the tab has changed.
void GeneralSettingsView::consumeScrollTarget(const std::string& target) {
    const auto& pending = model.scrollTarget();
    if (!pending || *pending != target) return;
    const auto owner = tab(target);
    if (!owner || model.tab() != *owner) return;
    // The request is cleared after the scroll, and also when no scroll callback is set, so the
    // same request is not served twice.
    if (scrollTo) scrollTo(target);
    model.setScrollTarget(std::nullopt);
}

// Names displays by their place from left to right, not by the order in which they arrive. Left
// edges of 1920, 0 and -1080 become Display 3, Display 2 and Display 1. An empty span gives no
// rows.
std::vector<GeneralSettingsView::DisplayRow> GeneralSettingsView::displayRows(std::span<const DisplayInfo> displays) {
    // Indices are sorted instead of the displays, since the span is read-only and its elements
    // need no copying.
    std::vector<std::size_t> order(displays.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so displays with the same left edge, such as two stacked ones, keep their incoming
    // order and their numbers do not depend on the sort's internals.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return displays[a].frameFull.minX() < displays[b].frameFull.minX();
    });
    std::vector<DisplayRow> rows;
    rows.reserve(order.size());
    for (std::size_t position = 0; position < order.size(); ++position) {
        const DisplayInfo& display = displays[order[position]];
        // A frame of 1080 by 1920 is portrait. A square one fails the strict comparison and counts
        // as landscape.
        const bool portrait = display.frameFull.width() < display.frameFull.height();
        rows.push_back({display.uuid, "Display " + std::to_string(position + 1) + " \xE2\x80\x94 " +
                                          (portrait ? "Portrait" : "Landscape")});
    }
    return rows;
}

// Queries the display model anew at each call, so numbers and orientation follow the current
// arrangement. Without a context the list is empty.
std::vector<GeneralSettingsView::DisplayRow> GeneralSettingsView::displayRows() const {
    if (!context_) return {};
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context_->displayModel());
    return displayRows(displays);
}

std::vector<ViewForm::Section> GeneralSettingsView::tabSections(Tab tab, const ViewEnvironment& environment) {
    // Sections that show what views cannot observe read the counter while they are built.
    (void)refreshTick;
    // Section names such as "displays" and "diagnostics" occur under more than one tab, and the
    // tab's name in the prefix keeps their ids apart.
    const std::string prefix = std::string("settings.") + PreferencesWindowController::caseName(tab) + ".";
    std::vector<ViewForm::Section> sections;
    switch (tab) {
        case Tab::general:
            sections.push_back(headed(prefix + "everyday", "Everyday", everydaySection(environment)));
            sections.push_back(headed(prefix + "menuBar", "Menu Bar", menuBarSection(environment)));
            sections.push_back(headed(prefix + "more", "More", moreSection(environment)));
            break;
        case Tab::layout:
            sections.push_back(headed(prefix + "gaps", "Gaps", gapsRows(environment)));
            sections.push_back(headed(prefix + "movement", "Movement", movementRows(environment)));
            sections.push_back(headed(prefix + "moving", "Moving", movingRows(environment)));
            sections.push_back(headed(prefix + "strip", "Strip", stripRows(environment)));
            sections.push_back(headed(prefix + "newWindows", "New windows", newWindowsRows(environment)));
            sections.push_back(headed(prefix + "displays", "Displays", layoutDisplaysRows(environment)));
            break;
        case Tab::mouse:
            sections.push_back(headed(prefix + "screenEdges", "Screen edges", screenEdgesRows(environment)));
            sections.push_back(headed(prefix + "dragging", "Dragging", draggingRows(environment)));
            // With a single display the section is left out altogether. The test also fails
            // without a context, because displayRows() is then empty.
            if (displayRows().size() >= 2)
                sections.push_back(headed(prefix + "displays", "Displays", mouseDisplaysRows(environment)));
            sections.push_back(headed(prefix + "gestures", "Gestures", gesturesRows(environment)));
            break;
        case Tab::focus:
            // These two ids carry no prefix because they double as the scroll targets that tab()
            // recognises. Adding one here would part the section from its target.
            sections.push_back(headed("limelight", limelightHeader(), limelightRows(environment)));
            sections.push_back(headed("border", "Focused-Window Border", borderRows(environment)));
            break;
        case Tab::minimap:
            sections.push_back(headed(prefix + "minimap", "Minimap", minimapRows(environment)));
            sections.push_back(headed(prefix + "displays", "Displays", minimapDisplaysRows(environment)));
            sections.push_back(headed(prefix + "switcher", "Switcher", switcherRows(environment)));
            sections.push_back(headed(prefix + "previews", "Window previews", windowPreviewsRows(environment)));
            break;
        case Tab::desktops:
            sections.push_back(headed(prefix + "switching", "Switching", switchingRows(environment)));
            sections.push_back(headed(prefix + "names", "Names", namesRows(environment)));
            break;
        case Tab::labs: sections.push_back(headed(prefix + "labs", "", labsRows(environment))); break;
        case Tab::advanced: {
            sections.push_back(headed(prefix + "configFile", "Config file", configFileSection(environment)));
            sections.push_back(
                headed(prefix + "commandLineTool", "Command-line tool", commandLineToolRows(environment)));
            sections.push_back(headed(prefix + "fineTuning", "Fine tuning", fineTuningRows(environment)));
            sections.push_back(headed(prefix + "macOSTweaks", "macOS tweaks", macOSTweaksSection(environment)));
            sections.push_back(headed(prefix + "performance", "Performance", performanceRows(environment)));
            ViewPushButton exportButton;
            exportButton.id = prefix + "exportDiagnostics";
            exportButton.title = "Export Diagnostics\xE2\x80\xA6";
            exportButton.style = ViewPushButton::Style::bordered;
            exportButton.width = 0;
            // The hook is copied into the action when the section is built, so a hook replaced
            // later reaches the button at the next rebuild. An unset hook makes the click do
            // nothing.
            exportButton.action = [exportDiagnostics = hooks.exportDiagnostics](std::int64_t) {
                if (exportDiagnostics) exportDiagnostics();
            };
            std::vector<ViewNode> rows;
            rows.push_back(ViewForm::row(prefix + "problemReport", "Problem report", exportButton.node(environment),
                                         environment));
            sections.push_back(headed(prefix + "diagnostics", "Diagnostics", std::move(rows)));
            sections.push_back(headed(prefix + "experimental", "Experimental", experimentalRows(environment)));
            break;
        }
        case Tab::developer:
            // The context is tested first because the second condition reads the process
            // environment through it. If either fails, the tab has no sections.
            if (context_ && CommandBridge::enabled(context_->host().processInfo().environment()))
                sections.push_back(headed(prefix + "diagnostics", "Diagnostics", developerDiagnosticsRows(environment)));
            break;
        // For these tabs the function returns an empty list.
        case Tab::keyboard:
        case Tab::rules:
        case Tab::permissions:
        case Tab::about: break;
    }
    return sections;
}

}  // namespace kestrune
