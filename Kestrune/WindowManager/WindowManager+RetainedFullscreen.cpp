/*
 * Rebuilds suspended members from saved lanes by matching each saved window number to a live
 * window, its owning app, its remembered record and its accessibility element. Only a window that
 * passes every check is added to the canvas and observed. The result is false when something could
 * not be read or found yet, and true when nothing is left undecided, so one pass can restore some
 * members and still return false. The replay cursors in focus carry an unfinished element search
 * from one call to the next.
 */
#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <limits>
#include <set>

// A saved lane board lists the stack members that were in native full
// screen; after a relaunch they are on their full-screen Spaces, out of reach
// of the ordinary adoption, and come back here as suspended members.

namespace kestrune {

namespace {

constexpr std::int32_t replayFullScreenType = 4;
constexpr double replayReadSeconds = 0.25;
constexpr double replayProbeSeconds = 0.03;
constexpr std::uint64_t replayProbeLimit = 4096;
constexpr double replayMinimumWidth = 240;

// An empty type equals none of the three numbers, so a failed read counts as unknown.
bool replayTypeKnown(std::optional<std::int32_t> type) { return type == 0 || type == 2 || type == 4; }

}  // namespace

bool WindowManager::restoreRetainedFullscreenMembers(const std::vector<LaneBoardRecord::Lane>& lanes, Canvas& canvas,
                                                     const DisplayInfo& display) {
    ProcessContext& context = context_;
    std::set<WindowNumber> retained;
    for (const auto& lane : lanes)
        for (const auto& stack : lane.stacks.value_or(std::vector<LaneBoardRecord::Stack>{}))
            for (WindowNumber wid : stack.nativeFullscreenWindowIDs.value_or(std::vector<std::uint32_t>{}))
                retained.insert(wid);
    // Windows already on any canvas are dropped, so a repeated call does not adopt them a second
    // time.
    for (const auto& [key, each] : model.canvases)
        for (const auto& window : each->windows) retained.erase(window->windowID);
    if (retained.empty()) return true;

    SkyLight& skyLight = context.skyLight();
    AXClient& ax = context.axClient();
    Accessibility& accessibility = context.host().accessibility();
    const auto candidates = ax.candidateApplications();
    const StripLayout::Configuration layout = currentLayoutConfiguration(settings());
    const double mainLength = display.mainAxis.mainExtent(display.visibleFrame);
    const double gap = display.mainAxis.isHorizontal() ? layout.outerGapHorizontal : layout.outerGapVertical;
    // The floor of 1 keeps the width positive when the gaps use up the whole display.
    const double widest = std::max(mainLength - 2 * gap, 1.0);
    const std::string canvasText = canvas.key.displayUUID + ":" + std::to_string(canvas.key.spaceID);

    bool result = true;
    for (const auto& lane : lanes)
        for (std::size_t j = 0; j < lane.windowIDs.size(); ++j) {
            const WindowNumber wid = lane.windowIDs[j];
            if (!retained.count(wid)) continue;
            // A closed window is settled: it is skipped without turning the result false.
            if (skyLight.isWindowGone(wid)) continue;
            const auto spaces = context.spaceMover().bridgedSpacesForWindow(wid);
            // No spaces read means the window's place is unknown, so it stays open for another
            // call.
            if (!spaces || spaces->empty()) {
                result = false;
                continue;
            }
            std::optional<SpaceId> fullScreen;
            bool unreadable = false;
            for (SpaceId s : *spaces) {
                const auto type = skyLight.rawSpaceType(s);
                // The first full-screen space found is kept, even if a later space has an
                // unreadable type.
                if (!fullScreen && type == replayFullScreenType) fullScreen = s;
                if (!replayTypeKnown(type)) unreadable = true;
            }
            // With only known, ordinary types the window is simply not in full screen and is
            // skipped; one unknown type leaves the question open.
            if (!fullScreen) {
                if (unreadable) result = false;
                continue;
            }
            const auto owner = windowOwnerPID(wid);
            const auto app = owner ? std::find_if(candidates.apps.begin(), candidates.apps.end(),
                                                  [&](const RunningApp& a) { return a.pid == *owner; })
                                   : candidates.apps.end();
            if (app == candidates.apps.end()) {
                result = false;
                continue;
            }
            // The saved bundle must match at the same index j, since a window number alone could
            // now belong to another app.
            if (app->bundleIdentifier != lane.bundleID(static_cast<std::int64_t>(j))) continue;
            const auto record = stateMemory().entry(wid, app->bundleIdentifier);
            // The remembered record must name this very canvas, written as display UUID, colon and
            // space ID; a window remembered elsewhere is left alone.
            if (!record || record->canvas != std::optional<std::string>(canvasText)) continue;

            const auto elements = ax.appWindows(app->pid, false);
            if (!elements) {
                result = false;
                continue;
            }
            std::optional<AXElement> element;
            bool readFailed = false;
            for (const AXElement& each : *elements) {
                // The bracket object is held for its scope, so the short timeout covers the reads
                // of this element.
                const auto bracket = ax.withTimeout(each, replayReadSeconds);
                const std::string names[] = {"AXRole", "AXSubrole"};
                const auto attributes = ax.copyMultipleAttributes(each, names);
                const auto role = attributes.find("AXRole");
                const auto subrole = attributes.find("AXSubrole");
                const std::string* roleText = role != attributes.end() ? role->second.string() : nullptr;
                const std::string* subroleText = subrole != attributes.end() ? subrole->second.string() : nullptr;
                // A missing role stops the search, because the unread element might have been the
                // wanted window.
                if (!roleText || !subroleText) {
                    readFailed = true;
                    break;
                }
                if (*roleText != "AXWindow" ||
                    WindowAdmission::windowKind(*roleText, *subroleText) == WindowAdmission::WindowKind::other)
                    continue;
                if (axWindowNumber(accessibility, each) == std::optional(wid)) {
                    element = each;
                    break;
                }
            }
            if (readFailed) {
                result = false;
                continue;
            }
            if (!element) {
                // The ordinary window list did not contain the window, so elements are probed by
                // remote token, from where the last probe for this pid stopped.
                auto& cursors = focus.nativeStackReplayCursor;
                const std::uint64_t first = cursors.count(app->pid) ? cursors.at(app->pid) : 0;
                const auto probe = context.axPrivate().windowElementsByRemoteToken(
                    app->pid, {wid}, first, replayProbeLimit,
                    context.host().processInfo().uptime() + replayProbeSeconds);
                // A probe ending at 1500 makes the next one start there; at 4096 or above the
                // cursor is dropped and the next search begins at 0.
                if (probe.continueId >= replayProbeLimit)
                    cursors.erase(app->pid);
                else
                    cursors[app->pid] = probe.continueId;
                if (const auto found = probe.windows.find(wid); found != probe.windows.end()) element = found->second;
            }
            if (!element) {
                result = false;
                continue;
            }
            // Number, owner and window kind are read again just before adoption, because the
            // window may have changed during the search, and the probe path has not checked the
            // kind.
            if (axWindowNumber(accessibility, *element) != std::optional(wid) || windowOwnerPID(wid) != owner ||
                ax.isStandardWindow(*element) != std::optional(true)) {
                result = false;
                continue;
            }
            std::optional<std::string> title;
            {
                const auto bracket = ax.withTimeout(*element, replayReadSeconds);
                title = ax.readString(*element, "AXTitle");
            }
            // The title is needed for the ignore rules below, so an unread title postpones the
            // window rather than adopting it unchecked.
            if (!title) {
                result = false;
                continue;
            }
            focus.nativeStackReplayCursor.erase(app->pid);
            // An ignored window is a final decision and leaves the result as it is.
            if (RuleResolver::resolvedIsIgnored(rules->rules(), app->bundleIdentifier, std::string_view(*title),
                                                context.titlePatternOverruns().reporter()) == std::optional(true))
                continue;

            // The upper bound is applied last. With a main extent of 1440 and gaps of 10, widest
            // is 1420: a saved 100 becomes 240, a saved 3000 becomes 1420, and on a display with
            // widest 200 the result is 200.
            const double width = std::min(widest, std::max(record->width, replayMinimumWidth));
            auto window = ManagedWindow::create(*app, *element, wid, *title, width);
            window->hiddenByApp = app->hidden;
            restoreSmartStripMembership(*window);
            window->savedWidth = record->savedWidth
                                     ? std::optional(std::min(widest, std::max(*record->savedWidth, replayMinimumWidth)))
                                     : std::nullopt;
            window->setFloating(record->isFloating);
            const LaneID laneID{lane.id};
            if (record->autoStretched) {
                // Other stretched windows of this lane lose the mark first, so the restored one is
                // the lane's only entry.
                for (auto it = canvas.soloStretched.begin(); it != canvas.soloStretched.end();)
                    it = canvas.lane(*it) == laneID ? canvas.soloStretched.erase(it) : std::next(it);
                canvas.soloStretched.insert(wid);
            }
            // The maximum is applied after the minimum and wins a conflict; a requested 500 with
            // minimum 600 and no maximum gives 600.
            const double clamped = std::min(std::max(window->requestedWidth, window->minMain.value_or(0)),
                                            window->maxMain.value_or(std::numeric_limits<double>::max()));
            if (const auto group = restoreGroupMembership(*window, canvas, clamped)) canvas.groupOf[wid] = *group;
            // The suspended flag and the space are set before the window joins the canvas, so it
            // never appears there as an ordinary tile.
            window->nativeFullscreenSuspended = true;
            window->nativeFullscreenSpace = *fullScreen;
            canvas.windows.push_back(window);
            canvas.laneOf[wid] = laneID;
            observers().observeApp(*app);
            observers().observeWindow(*element, app->pid);
            context.logger().log(LogLevel::info,
                                 "native fullscreen: restored retained stack member wid=" + std::to_string(wid));
        }
    return result;
}

}  // namespace kestrune
