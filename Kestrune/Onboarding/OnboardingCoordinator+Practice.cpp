/*
 * Picks the canvas the tour practises on and reads it into a context for the machine and an
 * identity for noticing changes. During a lesson, poll compares that identity with the stored one;
 * in warm-up it waits for two windows. Entering warm-up ranks the other Desktops by window count
 * and keeps at most three in warmupTargets, which jump later indexes. continueWithCurrentWindows
 * sets a flag that stops poll from returning to warm-up for lack of windows.
 */
#include "Kestrune/Onboarding/OnboardingCoordinator.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/LayoutEngine/LayoutConfiguration.hpp"
#include "Kestrune/SkyLight/SkyLight.hpp"
#include "Kestrune/SpaceMover/SpaceMover.hpp"
#include "Kestrune/SpacesService/SpacesService.hpp"
#include "Kestrune/Store/RulesStore.hpp"
#include "Kestrune/Switcher/SwitcherController.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <algorithm>
#include <map>
#include <set>

// The practice Strip: which display and Desktop the tour practises on, the
// situation and identity read from it, the once-a-second poll that notices a
// change, and the warm-up with its jumps to busier Desktops.

namespace kestrune {

namespace {

/// The key of the backstop menu's window level.
constexpr std::int32_t practiceBackstopLevelKey = 3;
constexpr const char* practiceMoveClass = "SLSBridgedMoveWindowsToManagedSpaceOperation";

std::string practiceLessonID(const OnboardingMachine& machine) {
    return machine.plan() ? machine.plan()->lessonID : std::string("-");
}

/// The pair whose canvas tiles the most windows, the earliest on a tie; none when none tiles one.
std::optional<std::size_t> practiceBusiest(const std::vector<WindowManager::CanvasOnDisplay>& pairs) {
    std::optional<std::size_t> best;
    std::size_t most = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::size_t tiled = pairs[i].first->tiledWindows().size();
        // Counts of 0, 3 and 3 pick index 1: 0 does not beat the starting 0, and the second 3 does
        // not beat the first.
        if (tiled > most) {
            most = tiled;
            best = i;
        }
    }
    return best;
}

}  // namespace

// Empty when no current canvas tiles a window. practiceCanvas then falls back to the display under
// the pointer, while layoutCoachPanel uses the main screen and bringPointerToTourDisplay leaves
// the pointer alone.
std::optional<DisplayInfo> OnboardingCoordinator::tourDisplay() {
    const auto pairs = windowManager->currentCanvases();
    const auto busiest = practiceBusiest(pairs);
    if (!busiest) return std::nullopt;
    return pairs[*busiest].second;
}

std::optional<std::pair<std::shared_ptr<Canvas>, DisplayInfo>> OnboardingCoordinator::practiceCanvas() {
    // The tour display's own pair: one reading of the current canvases serves both.
    auto pairs = windowManager->currentCanvases();
    if (const auto busiest = practiceBusiest(pairs)) return std::move(pairs[*busiest]);
    const auto under = DisplayInfo::underPointer(context().displayModel());
    if (!under) return std::nullopt;
    return windowManager->currentCanvas(*under);
}

OnboardingCoordinator::PracticeSnapshot OnboardingCoordinator::practiceSnapshot() {
    // The result when no canvas is found: zero windows and a default identity, which poll takes as
    // too few windows.
    PracticeSnapshot out{PracticeContext(0, 0, false, false, false, false, false, std::nullopt), PracticeIdentity{}};
    const auto found = practiceCanvas();
    if (!found) return out;
    const Canvas& canvas = *found->first;
    const DisplayInfo& display = found->second;
    const StripLayout::Configuration configuration = currentLayoutConfiguration(windowManager->settings());

    // With several lanes in use only the active lane's windows count; otherwise all tiled windows
    // do.
    const Canvas::WindowList windows = canvas.lanesEnabled && canvas.laneOrder.size() > 1
                                           ? canvas.windowsInLane(canvas.activeLane())
                                           : canvas.tiledWindows();
    const Canvas::WindowList order = canvas.navigationOrder(configuration);
    PracticeContext& c = out.context;
    c.windows = static_cast<std::int64_t>(windows.size());
    c.columns = static_cast<std::int64_t>(order.size());

    const Canvas::WindowRef focusedWindow = canvas.focusedWindow();
    // A canvas can report a focused window outside the list just chosen. That counts as no focus,
    // so the focus fields below keep their initial values.
    const Canvas::WindowRef focused =
        focusedWindow && std::find(windows.begin(), windows.end(), focusedWindow) != windows.end() ? focusedWindow : nullptr;
    c.hasFocusedWindow = focused != nullptr;

    TileHostingState& hosting = windowManager->tileHosting;
    SpaceMover& mover = context().spaceMover();
    c.overviewAvailable = context().host().processInfo().osVersion().major >= 27 && !hosting.tileHostFailed &&
                          mover.tileHostGate() && mover.asyncMoveGate() && !hosting.tilingPaused;

    const bool vertical = !display.mainAxis.isHorizontal();
    if (focused) {
        c.focusedIsLast = !order.empty() && order.back() == focused;
        const double gap = vertical ? configuration.outerGapVertical : configuration.outerGapHorizontal;
        // The room along the main axis after a gap at both ends, at least 1. An extent of 1440
        // with a gap of 8 leaves 1424, so a window asking for 1423.5 or more counts as full width;
        // the half unit absorbs rounding.
        const double usable = std::max(1.0, display.mainAxis.mainExtent(display.visibleFrame) - 2 * gap);
        c.focusedFullWidth = focused->clampedRequestedWidth() >= usable - 0.5;
        c.stripMove = windowManager->practiceStripMove(*focused, canvas, display);
        out.identity.window = focused->windowID;
    }
    c.verticalStrip = vertical;
    // Filled in even without a focused window, so a move to another display or Space still shows
    // in the identity.
    out.identity.display = display.uuid;
    out.identity.space = canvas.key.spaceID;
    out.identity.strips = static_cast<std::int64_t>(canvas.occupiedLanes().size());
    return out;
}

// Warps only when the pointer is on another display or on none, so a pointer already on the tour
// display is not moved.
void OnboardingCoordinator::bringPointerToTourDisplay() {
    const auto display = tourDisplay();
    if (!display) return;
    const auto under = DisplayInfo::underPointer(context().displayModel());
    if (under && under->uuid == display->uuid) return;
    windowManager->warpPointer(*display);
}

// Does nothing while inactive, or while a pending trigger, a recording, a zoom or the visible
// switcher has the user's attention. A change made meanwhile is still noticed, since the next poll
// that runs compares with the stored identity.
void OnboardingCoordinator::poll() {
    if (!active || pendingTrigger || recordingCommand || windowManager->zoom || (switcher && switcher->visible)) return;
    const PracticeSnapshot now = practiceSnapshot();
    if (inWarmup) {
        if (now.context.windows < 2) return;
        // Enough windows exist now, so the user's choice to go on with fewer is dropped; a later
        // fall below two leads back to warm-up.
        continuedWithCurrentWindows = false;
        // Without a plan warm-up came before any lesson, so the machine starts; with one, the held
        // lesson is judged again in the new context.
        actOn(machine.plan() ? machine.reevaluate(now.context) : machine.start(now.context), now.context);
        return;
    }
    // With no stored identity the situation counts as changed, so the checks below run.
    if (!machine.plan() || (practice && *practice == now.identity)) return;
    if (now.context.windows < 2 && !continuedWithCurrentWindows) {
        context().logger().log(LogLevel::info, "onboarding: practice Strip has " + std::to_string(now.context.windows) +
                                                   " window(s) — warm-up, holding " + practiceLessonID(machine));
        enterWarmup();
        return;
    }
    context().logger().log(LogLevel::info,
                           "onboarding: practice context changed — re-evaluating " + practiceLessonID(machine));
    actOn(machine.reevaluate(now.context), now.context);
}

// Leaves the machine's plan alone, so a lesson in progress is held and can be taken up again
// through reevaluate.
void OnboardingCoordinator::enterWarmup() {
    // Comes first because poll returns early while a trigger is pending, and poll is what notices
    // newly opened windows.
    cancelPendingTrigger();
    inWarmup = true;
    warmupTargets = findWarmupTargets();
    if (warmupTargets.size() > 3) warmupTargets.resize(3);
    CoachModel& m = model();
    m.setMode(CoachModel::Mode::warmup);
    m.setTitle("Open two windows to try the Strip");
    // Each jump target's id is its index in warmupTargets, and jump looks it up there; both lists
    // must keep the same order and length.
    std::vector<CoachModel::JumpTarget> jumps;
    for (std::size_t i = 0; i < warmupTargets.size(); ++i)
        jumps.push_back({static_cast<std::int64_t>(i), "Desktop " + std::to_string(warmupTargets[i].number)});
    m.setJumpTargets(std::move(jumps));
    refreshCoachPanel();
}

// Looks at the Desktops of the display under the pointer, apart from the current one, and returns
// those with at least two counted windows, fullest first. Empty when there is no such display, no
// other Space or no window list.
std::vector<OnboardingCoordinator::WarmupTarget> OnboardingCoordinator::findWarmupTargets() {
    ProcessContext& process = context();
    const auto display = DisplayInfo::underPointer(process.displayModel());
    if (!display) return {};
    const std::optional<SpaceId> current = process.skyLight().managedDisplayCurrentSpace(display->uuid);
    const std::vector<SpaceId> spaces = SpacesService::spaceIDs(process, *display);
    std::set<std::uint64_t> others(spaces.begin(), spaces.end());
    // When the current Space can't be read, all of the display's Spaces stay candidates.
    if (current) others.erase(*current);
    if (others.empty()) return {};

    const std::optional<PlistValue> list =
        process.host().graphics().windowList(windowListOption::all, 0);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return {};
    std::vector<OnboardingJumpTargets::Row> rows;
    rows.reserve(entries->size());
    for (const PlistValue& entry : *entries)
        if (auto row = windowListRow(entry)) rows.push_back(std::move(*row));

    // What the model already knows, keyed by window number: whether the window is tiled, and the
    // Space of the canvas holding it.
    std::unordered_map<std::uint32_t, OnboardingJumpTargets::Tracked> tracked;
    for (const auto& [key, canvas] : windowManager->model.canvases) {
        if (!canvas) continue;
        for (const auto& window : canvas->windows)
            tracked[window->windowID] = OnboardingJumpTargets::Tracked{window->isTiled(), key.spaceID};
    }
    const auto accessory = ConfigKeyPath::get(process.sharedConfigStore()->config, "layout.manage-accessory-windows");
    // Only an explicit false turns this off. A missing setting, one not set explicitly or one that
    // is not a boolean counts as true.
    const bool manageAccessory =
        !accessory || !accessory->explicit_ || accessory->value.boolValue().value_or(true);
    const auto hosted = hostedWindows(windowManager->model.tileHosts);
    // Asked for once and kept, since each entry into warm-up comes through here.
    if (!backstopLevel_) backstopLevel_ = process.host().graphics().windowLevelForKey(practiceBackstopLevelKey);

    SkyLight& skyLight = process.skyLight();
    const auto counts = OnboardingJumpTargets::counts(
        rows, process.host().processInfo().ownPid(), *backstopLevel_, current, others, tracked, hosted,
        [&](const OnboardingJumpTargets::Row& row) { return mayManageUntracked(row, manageAccessory); },
        [&](std::uint64_t space) { return skyLight.windowsOnSpace(space, false); });

    const std::map<SpaceId, int> numbers = SpacesService::desktopNumbers(process);
    std::vector<WarmupTarget> targets;
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        if (!others.contains(spaces[i])) continue;
        const auto count = counts.find(spaces[i]);
        // A Desktop with fewer than two windows would not end warm-up after a jump, because poll
        // waits for two.
        if (count == counts.end() || count->second < 2) continue;
        const auto number = numbers.find(spaces[i]);
        // Without a known Desktop number the position in this display's list serves, counted from
        // 1: index 2 becomes Desktop 3.
        targets.push_back({spaces[i], number != numbers.end() ? number->second : static_cast<std::int64_t>(i + 1),
                           count->second});
    }
    // Stable, so equal counts keep the Space order: Desktops 2, 3 and 4 with 2, 5 and 2 windows
    // come out as 3, 2, 4.
    std::stable_sort(targets.begin(), targets.end(),
                     [](const WarmupTarget& a, const WarmupTarget& b) { return a.count > b.count; });
    return targets;
}

// An entry without a number, owner, layer or bounds gives no row. A missing width or height
// becomes 0, and a missing title stays absent, which mayManageUntracked treats as a case of its
// own.
std::optional<OnboardingJumpTargets::Row> OnboardingCoordinator::windowListRow(const PlistValue& entry) {
    const PlistDictionary* fields = entry.asDictionary();
    if (!fields) return std::nullopt;
    const auto number = windowListFields::windowNumber(windowListFields::field(*fields, "kCGWindowNumber"));
    const auto owner = windowListFields::pid(windowListFields::field(*fields, "kCGWindowOwnerPID"));
    const auto layer = windowListFields::wholeNumber(windowListFields::field(*fields, "kCGWindowLayer"));
    const PlistValue* boundsValue = windowListFields::field(*fields, "kCGWindowBounds");
    const PlistDictionary* bounds = boundsValue ? boundsValue->asDictionary() : nullptr;
    if (!number || !owner || !layer || !bounds) return std::nullopt;
    OnboardingJumpTargets::Row row;
    row.windowID = *number;
    row.ownerPID = *owner;
    row.layer = *layer;
    row.size = Size{windowListFields::realNumber(windowListFields::field(*bounds, "Width")).value_or(0),
                    windowListFields::realNumber(windowListFields::field(*bounds, "Height")).value_or(0)};
    if (const PlistValue* title = windowListFields::field(*fields, "kCGWindowName"); title && title->asString())
        row.title = *title->asString();
    return row;
}

// Judges by the rules whether a window the model doesn't track could be managed. An owner that
// isn't found as an application gives no, as does a missing title when untitledMayBeIgnored says a
// rule might ignore it.
bool OnboardingCoordinator::mayManageUntracked(const OnboardingJumpTargets::Row& row, bool manageAccessory) {
    const auto app = context().host().workspace().application(row.ownerPID);
    if (!app) return false;
    const std::vector<AppRule>& rules = windowManager->rules->rules();
    if (!row.title && OnboardingJumpTargets::untitledMayBeIgnored(rules, app->bundleIdentifier)) return false;
    if (!manageAccessory && app->policy != ActivationPolicy::regular) return false;
    // No resolved answer counts as not ignored, so the window may be managed.
    return !RuleResolver::resolvedIsIgnored(rules, app->bundleIdentifier, row.title).value_or(false);
}

// Maps each window with an admitted tile host to the Space in the host's key, which can differ
// from the Space the host window itself is on.
std::unordered_map<std::uint32_t, std::uint64_t> OnboardingCoordinator::hostedWindows(const TileHostRegistry& hosts) {
    std::unordered_map<std::uint32_t, std::uint64_t> out;
    SkyLight& skyLight = context().skyLight();
    for (const auto& [window, host] : hosts) {
        if (!host.admitted) continue;
        const auto members = skyLight.windowsOnSpace(host.space, false);
        // A host is dropped only when its Space's list was read and lacks the host window; an
        // unreadable list keeps it.
        if (members && std::find(members->begin(), members->end(), host.windowID) == members->end()) continue;
        out[window] = host.key.spaceID;
    }
    return out;
}

void OnboardingCoordinator::continueWithCurrentWindows() {
    if (!active || !inWarmup) return;
    // Set before showing a step, so that the next poll accepts fewer than two windows instead of
    // entering warm-up again.
    continuedWithCurrentWindows = true;
    const PracticeSnapshot now = practiceSnapshot();
    const TourEvent event = machine.plan() ? machine.reevaluate(now.context) : machine.start(now.context);
    // No lesson fits the present windows. inWarmup is not cleared in this branch, so poll still
    // looks for two windows while the panel shows this mode.
    if (std::holds_alternative<TourEvent::Finished>(event.value)) {
        CoachModel& m = model();
        m.setMode(CoachModel::Mode::noWindows);
        m.setTitle("");
        refreshCoachPanel();
        return;
    }
    if (const auto* step = std::get_if<TourEvent::Step>(&event.value)) showStep(step->plan, now.context);
}

// Takes an id handed out by enterWarmup and ignores one out of range. Warm-up does not end here:
// poll ends it once it counts two windows on the practice canvas.
void OnboardingCoordinator::jump(std::int64_t index) {
    if (!active || !inWarmup || index < 0 || index >= static_cast<std::int64_t>(warmupTargets.size())) return;
    ProcessContext& process = context();
    SpaceMover& mover = process.spaceMover();
    // Without these entry points and the move class the jump does nothing, and the panel stays as
    // it is.
    if (!mover.hasAsyncPerform() || !mover.hasObjcMsgSend() || !mover.classNamed(practiceMoveClass)) return;
    const auto display = DisplayInfo::underPointer(process.displayModel());
    if (!display) return;
    const auto current = process.skyLight().managedDisplayCurrentSpace(display->uuid);
    const SpaceId target = warmupTargets[static_cast<std::size_t>(index)].spaceID;
    if (!current || *current == target) return;
    (void)mover.switchSpace(display->uuid, *current, target, true);
}

}  // namespace kestrune
