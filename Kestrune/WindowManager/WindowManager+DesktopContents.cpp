/*
 * Captures which windows sit on each ordinary desktop and publishes the result as
 * model.spaceContent. Refresh requests collapse into one delayed run, which waits out quiet
 * periods and scrolling, takes a snapshot, puts its windows in canvas order and hands it to
 * reconcileSpaceSet. That step drops outdated naming state and summaries, replaces the records,
 * then starts automatic naming and updates the menu bar and, if the windows changed, the minimaps.
 * Requests about desktop names and summaries are passed on to the auto namer.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DesktopNaming/AutoNameSignature.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/Recovery/WindowStateMemory.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Minimap/MinimapController.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherCaptureModes.hpp"
#include "Kestrune/WindowManager/OneLineTitle.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrune {

namespace {

// Wait before trying again while a snapshot scroll is active.
constexpr double contentScrollRetry = 0.45;
// Wait before trying again while polling is to stay quiet.
constexpr double contentQuietRetry = 0.5;

// Pairs in the log's dictionary form: "[5: 3, 9: 0]", "[:]" when empty.
std::string contentCountsText(const WindowManager::DesktopContents& contents) {
    if (contents.empty()) return "[:]";
    std::string text = "[";
    for (const auto& [space, content] : contents) {
        // Text longer than the opening bracket means a pair has already been written, so a
        // separator is due.
        if (text.size() > 1) text += ", ";
        text += std::to_string(space);
        text += ": ";
        text += std::to_string(content.windows.size());
    }
    text += "]";
    return text;
}

// The same desktops with the same windows in the same order, each with what a pill or card draws of it.
bool sameDesktopWindows(const WindowManager::DesktopContents& a, const WindowManager::DesktopContents& b) {
    // Both ends are given for each range, so an added or missing desktop or window counts as a
    // difference. A change of icon, display or isCurrent alone does not.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first &&
               std::equal(x.second.windows.begin(), x.second.windows.end(), y.second.windows.begin(),
                          y.second.windows.end(), [](const SwitcherWindow& p, const SwitcherWindow& q) {
                              return p.windowID == q.windowID && p.title == q.title && p.appName == q.appName &&
                                     p.width == q.width && p.height == q.height;
                          });
    });
}

}  // namespace

void WindowManager::scheduleContentRefresh(double delay) {
    ++model.contentGeneration;
    if (model.contentWork) model.contentWork->cancel();
    // No deadline is kept: each request restarts the wait, so the last one wins.
    std::weak_ptr<WindowManager> weak = weak_from_this();
    // The weak pointer keeps a waiting refresh from holding the manager alive.
    model.contentWork = context_.host().mainQueue().after(delay, [weak] {
        if (auto self = weak.lock()) self->runContentRefresh();
    });
}

void WindowManager::runContentRefresh() {
    const double now = context_.host().processInfo().uptime();
    // The request is put off and not dropped, so a publication still follows once the quiet period
    // is over.
    if (now < context_.deadlines().pollQuietUntil) {
        scheduleContentRefresh(contentQuietRetry);
        return;
    }
    publishDesktopContents();
}

// Tells whether a capture is worth its cost. A shown minimap is enough by itself, the menu bar
// counts only when displays have separate Spaces, and automatic naming counts when switched on.
// The menu bar settings default to on, automatic naming to off.
bool WindowManager::desktopContentsNeeded() {
    if (collaborators.minimap && collaborators.minimap->anyShown()) return true;
    const bool menuBarDesktops = settings().boolSetting("menu-bar.show-desktops", true) ||
                                 settings().boolSetting("menu-bar.show-desktop-name", true);
    if (menuBarDesktops && SpacesService::displaysHaveSeparateSpaces(context_)) return true;
    return settings().boolSetting("desktops.auto-name", false);
}

void WindowManager::publishDesktopContents() {
    // Checked here as well as before the timer, because autoNameNow calls this method directly.
    // The publication is then retried later and the old records stay in place.
    if (snapshotScroll().isActive()) {
        scheduleContentRefresh(contentScrollRetry);
        return;
    }
    // Without a consumer the capture is skipped, but the naming run is still started;
    // model.spaceContent keeps its last records.
    if (!desktopContentsNeeded()) {
        autoNameAllDesktops();
        return;
    }
    ++model.contentGeneration;
    // The full window list is read only when there are stored titles to prune. If the read fails,
    // the pruning gets a null list.
    if (!model.contentPolicyTitles.empty()) {
        const std::optional<PlistValue> list = context_.host().graphics().windowList(windowListOption::all, 0);
        const PlistArray* windowList = list ? list->asArray() : nullptr;
        model.contentPolicyTitles = pruneContentPolicyTitles(model.contentPolicyTitles, windowList);
    }
    const SwitcherSnapshot snapshot =
        SwitcherSnapshot::capture(context_, SwitcherCaptureModes::desktopContents(shared_from_this()));

    DesktopContents contents;
    // Covers more than contents does: windows that are minimized, unplaced or on fullscreen Spaces
    // count as seen too, although they are not published.
    std::set<WindowNumber> seenIDs;
    for (const SwitcherMonitor& monitor : snapshot.monitors) {
        for (const SwitcherDesktop& desktop : monitor.desktops) {
            for (const SwitcherWindow& window : desktop.windows) seenIDs.insert(window.windowID);
            for (const SwitcherWindow& window : desktop.minimized) seenIDs.insert(window.windowID);
            // The check comes after the IDs are collected, so a fullscreen Space adds to seenIDs
            // but gets no record.
            if (desktop.isFullscreen) continue;
            contents[desktop.spaceID] =
                DesktopContent{desktop.windows, monitor.display, monitor.index, desktop.index, desktop.isCurrent};
        }
        for (const SwitcherWindow& window : monitor.unplaced) seenIDs.insert(window.windowID);
    }

    if (context_.benchSwitches().isOn(BenchSwitch::sweepoff) && sweepOffDesktopTitles(snapshot, contents, seenIDs))
        return;
    // The callback supplies no title, so switcherWindow refreshes the title of each managed
    // window.
    alignContentsWithCanvases(contents, [](ManagedWindow&) { return std::optional<std::string>(); });
    reconcileSpaceSet(snapshot, std::move(contents));
}

// Reorders each desktop's record: tiled windows in canvas order, then floating ones, then entries
// the canvas does not manage. A record of 7, 3, 9 with 3 tiled and 7 floating becomes 3, 7, 9.
// Matched windows are rebuilt from the managed window, so their sizes and titles come from there.
void WindowManager::alignContentsWithCanvases(
    DesktopContents& contents, const std::function<std::optional<std::string>(ManagedWindow&)>& titles) {
    for (const auto& [key, canvas] : model.canvases) {
        if (key.spaceID == 0) continue;
        const auto record = contents.find(key.spaceID);
        if (record == contents.end()) continue;
        std::vector<SwitcherWindow>& listed = record->second.windows;

        Canvas::WindowList managed = canvas->tiledWindows();
        const Canvas::WindowList floating = canvas->floatingWindows();
        managed.insert(managed.end(), floating.begin(), floating.end());

        std::vector<SwitcherWindow> rebuilt;
        std::set<WindowNumber> keptIDs;
        for (const auto& window : managed) {
            // A managed window that the capture did not list on this desktop is not added. Window
            // ID and pid must both match.
            const bool listedHere = std::any_of(listed.begin(), listed.end(), [&](const SwitcherWindow& entry) {
                return entry.windowID == window->windowID && entry.app.pid == window->pid;
            });
            if (!listedHere) continue;
            keptIDs.insert(window->windowID);
            rebuilt.push_back(switcherWindow(*window, titles(*window)));
        }
        // The leftovers keep their captured order.
        for (const SwitcherWindow& entry : listed)
            if (!keptIDs.count(entry.windowID)) rebuilt.push_back(entry);
        listed = std::move(rebuilt);
    }
}

// Makes the new records current. The summary check and the change check both need the old records
// in model.spaceContent, so the replacement must come after them, and whatever reads the new
// records must come after the replacement.
void WindowManager::reconcileSpaceSet(const SwitcherSnapshot& snapshot, DesktopContents contents) {
    // A display showing no ordinary desktop may just be mid-change; pruning
    // waits for a snapshot that lists every display's desktops.
    const bool complete =
        !snapshot.monitors.empty() &&
        std::all_of(snapshot.monitors.begin(), snapshot.monitors.end(), [](const SwitcherMonitor& monitor) {
            return std::any_of(monitor.desktops.begin(), monitor.desktops.end(),
                               [](const SwitcherDesktop& desktop) { return !desktop.isFullscreen; });
        });
    if (complete) {
        // Fullscreen Spaces are never in contents, so naming state held for one is forgotten here
        // too.
        for (SpaceId space : autoNamer().desktopsWithState())
            if (!contents.count(space)) autoNamer().forgetDesktop(space);
        if (desktopNames) {
            std::set<SpaceId> present;
            for (const auto& entry : contents) present.insert(entry.first);
            desktopNames->pruneAutomaticNames(present);
        }
    }
    // Another desktop's description goes once its windows are others; the
    // current one's is renewed by its own naming run.
    for (auto summary = previews.desktopSummaries.begin(); summary != previews.desktopSummaries.end();) {
        const auto next = contents.find(summary->first);
        // A summary for a Space absent from contents is kept, as its windows cannot be compared.
        if (next == contents.end() || next->second.isCurrent) {
            ++summary;
            continue;
        }
        // Sets are compared, so reordering windows keeps the summary: 4, 8 and 8, 4 are equal,
        // while 4, 9 drops it. Without an earlier record the old set is empty, and the summary
        // goes as soon as the desktop has a window.
        std::set<WindowNumber> before;
        if (const auto previous = model.spaceContent.find(summary->first); previous != model.spaceContent.end())
            for (const SwitcherWindow& window : previous->second.windows) before.insert(window.windowID);
        std::set<WindowNumber> after;
        for (const SwitcherWindow& window : next->second.windows) after.insert(window.windowID);
        // Erasing returns the following iterator, which keeps the loop valid.
        summary = before == after ? std::next(summary) : previews.desktopSummaries.erase(summary);
    }
    // Built before contents is moved from below.
    const std::string line = "space content: " + std::to_string(contents.size()) +
                             " spaces, counts=" + contentCountsText(contents);
    // The minimaps' desktop pills and cards show these records: a change
    // publishes them again, or they keep the counts of the last publication.
    const bool changed = !sameDesktopWindows(model.spaceContent, contents);
    model.spaceContent = std::move(contents);
    seedWindowStateMemory(model.spaceContent);
    context_.logger().log(LogLevel::info, line);
    autoNameAllDesktops();
    publishMenuBarState();
    if (changed) publishAllMinimaps();
    // The Desktop-order poll compares against this until the next publication.
    startup.lastSpaceOrderSignature = SpacesService::topologySignature(context_);
}

// Gives windows that already fill a whole tile across the strip a remembered size along it.
// Windows with an entry are left alone, so seeding never replaces a remembered value. Without a
// defaults store nothing is done.
void WindowManager::seedWindowStateMemory(const DesktopContents& contents) {
    WindowStateMemory& memory = stateMemory();
    if (!memory.defaults()) return;
    const StripLayout::Configuration layout = currentLayoutConfiguration(settings());
    const double now = wallSeconds();
    bool seeded = false;
    for (const auto& [space, content] : contents) {
        const bool horizontal = content.display.mainAxis.isHorizontal();
        // The cross size is measured at right angles to the strip: the height for a horizontal
        // strip, the width for a vertical one.
        const double cross = horizontal ? content.display.visibleFrame.size.height : content.display.visibleFrame.size.width;
        const double gap = horizontal ? layout.outerGapVertical : layout.outerGapHorizontal;
        // A cross size of 1000 with an outer gap of 10 gives 980. The lower bound of 1 keeps the
        // value positive when the gaps take up the whole display.
        const double fullTile = std::max(1.0, cross - 2 * gap);
        for (const SwitcherWindow& window : content.windows) {
            const double size = horizontal ? window.height : window.width;
            // The difference must be below 2 points: against a full tile of 980, a window of 979
            // is seeded and one of 978 is not.
            if (std::abs(size - fullTile) >= 2 || memory.entries.count(window.windowID)) continue;
            WindowStateRecord record;
            // Despite its name, this holds the size along the strip, which is the height on a
            // vertical one.
            record.width = horizontal ? window.width : window.height;
            record.bundleID = window.app.bundleIdentifier.value_or("");
            record.updatedAt = now;
            record.seeded = true;
            memory.entries[window.windowID] = std::move(record);
            seeded = true;
        }
    }
    // A write is scheduled only if something was added and none is already pending.
    if (seeded && !memory.flushPending()) memory.scheduleFlush();
}

void WindowManager::autoNameAllDesktops() { autoNamer().autoNameAllDesktops(); }
void WindowManager::requestAutoName(SpaceId space, bool explicitRequest) {
    // Told to `collaborators.onStep`: the menus' and the minimap's requests are traced by it.
    if (collaborators.onStep) noteStep("requestAutoName " + std::to_string(space) + (explicitRequest ? " true" : " false"));
    autoNamer().requestAutoName(space, explicitRequest);
}
void WindowManager::setDesktopSummary(const std::optional<std::string>& summary, SpaceId space) {
    autoNamer().setDesktopSummary(summary, space);
}
void WindowManager::storeAutoName(std::string_view name, const std::string& reason, SpaceId space,
                                  bool explicitRequest) {
    autoNamer().storeAutoName(name, reason, space, explicitRequest);
}

// The signature and harvest inputs must be cleared before publishing, because the naming run
// happens inside the publication. If scrolling delays that, they are already cleared for the later
// run.
void WindowManager::autoNameNow() {
    autoNamer().lastAutoNameSignature.clear();
    autoNamer().autoNameHarvestInputs.clear();
    publishDesktopContents();
}

SwitcherWindow WindowManager::switcherWindow(ManagedWindow& window, const std::optional<std::string>& title) {
    SwitcherWindow entry;
    entry.app = window.app;
    entry.element = window.element;
    entry.windowID = window.windowID;
    // A supplied title is used as it is, even when empty; only a missing one causes a refresh
    // through accessibility.
    entry.title = title ? *title : window.refreshTitle(context_.axClient(), context_.host().processInfo().uptime());
    entry.appName = window.app.localizedName.value_or("");
    entry.icon = context_.host().workspace().icon(window.app.pid);
    // The width is the requested one after clamping, while the height comes from the last managed
    // frame and is 0 for a window that has none.
    entry.width = window.clampedRequestedWidth();
    entry.height = window.lastManagedRect ? window.lastManagedRect->size.height : 0;
    entry.minimized = false;
    entry.isUtility = false;
    entry.snoozedUntil.reset();
    return entry;
}

bool WindowManager::autoNameUsesLanguageModel() const {
    return settings().boolSetting("desktops.auto-name-llm", true);
}

// Describes one desktop by its app names in record order, such as "space 5 count=2 [A, B]". Titles
// are left out.
std::string WindowManager::desktopContentLine(SpaceId space, const DesktopContent& content) {
    std::string line = "space " + std::to_string(space) + " count=" + std::to_string(content.windows.size()) + " [";
    bool first = true;
    for (const SwitcherWindow& window : content.windows) {
        if (!first) line += ", ";
        first = false;
        line += oneLineTitle(window.appName);
    }
    line += "]";
    return line;
}

}  // namespace kestrune
