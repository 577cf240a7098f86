#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Canvas/WindowClass.hpp"
#include "Kestrune/LayoutEngine/LaneWindows.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneRules/Admission/WindowStateMemoryPolicy.hpp"

#include <algorithm>
#include <chrono>
#include <map>

// Records are stamped and aged on the wall clock, not on uptime: they outlive
// the process and are read back by later runs of the same login session.

namespace kestrune {

namespace {

constexpr double rewriteInterval = 300;

WindowStateMemoryPolicy::Fields policyFields(const WindowStateRecord& record) {
    return {record.width, record.savedWidth, record.isFloating, record.autoStretched, record.bundleID,
            record.seeded.value_or(false)};
}

const std::string noBundleID;

/// A stored optional text against one read in place (none: no text).
bool sameText(const std::optional<std::string>& stored, const std::string* now) {
    return now ? stored == *now : !stored.has_value();
}

}  // namespace

double WindowManager::wallSeconds() const {
    return std::chrono::duration<double>(context_.host().processInfo().wallClock().time_since_epoch()).count();
}

void WindowManager::rememberWindowState(Canvas& canvas) {
    updateRecoveryCheckpoint(canvas);
    // The windows' places are not final while a first-visit order is applied.
    if (refreshing.pendingArrangement.count(canvas.key)) return;
    WindowStateMemory& memory = stateMemory();
    const std::string key = canvas.key.text();
    const bool placesKnown = !canvas.storedHeldGroup && canvas.laneHeld.empty();
    const double now = wallSeconds();
    // Each window's index among its strip's members, found once for the pass
    // (asked per window, the members' walk made the pass quadratic), by its
    // place in the canvas's windows.
    std::vector<std::optional<std::int64_t>> laneIndexAt;
    if (canvas.lanesEnabled && memory.defaults()) {
        laneIndexAt.resize(canvas.windows.size());
        std::map<LaneID, std::int64_t> nextIndex;
        for (std::size_t i = 0; i < canvas.windows.size(); ++i) {
            const ManagedWindow& member = *canvas.windows[i];
            if (!WindowClass::arranged(member)) continue;
            if (const auto found = canvas.laneOf.find(member.windowID); found != canvas.laneOf.end())
                laneIndexAt[i] = nextIndex[found->second]++;
        }
    }

    for (std::size_t i = 0; i < canvas.windows.size(); ++i) {
        const ManagedWindow& window = *canvas.windows[i];
        const WindowNumber wid = window.windowID;
        // No window is held when no group is: the places are known then.
        if (!placesKnown && canvas.isHeld(wid)) continue;
        const double width = window.clampedRequestedWidth();
        if (const auto retired = canvas.retiredHolds.find(wid); retired != canvas.retiredHolds.end()) {
            // Still the width a hold left behind, not one the user chose.
            if (retired->second == width) continue;
            canvas.retiredHolds.erase(retired);
        }

        if (!memory.defaults()) continue;

        // The pass's view of the window, read in place: a record is made only
        // when it is to be written.
        const std::string& bundleID = window.app.bundleIdentifier ? *window.app.bundleIdentifier : noBundleID;
        const bool autoStretched = canvas.soloStretched.count(wid) != 0;
        const std::string* lane = nullptr;
        std::optional<std::int64_t> laneIndex;
        if (canvas.lanesEnabled) {
            if (const auto found = canvas.laneOf.find(wid); found != canvas.laneOf.end()) {
                lane = &found->second.raw;
                if (!laneIndexAt.empty()) laneIndex = laneIndexAt[i];
            }
        }
        const auto groupOf = canvas.groupOf.find(wid);
        const std::string* group = groupOf != canvas.groupOf.end() ? &groupOf->second.raw : nullptr;
        const auto smart = smartStrips.smartMembers.find(wid);
        const std::string* smartStripID = smart != smartStrips.smartMembers.end() ? &smart->second : nullptr;
        const std::optional<std::int64_t> stripIndex =
            placesKnown ? std::optional(static_cast<std::int64_t>(i)) : std::nullopt;
        WindowStateMemoryPolicy::Fields fields;
        fields.width = width;
        fields.savedWidth = window.savedWidth;
        fields.isFloating = window.isFloating();
        fields.autoStretched = autoStretched;
        fields.bundleID = bundleID;

        const auto stored = memory.entries.find(wid);
        // A stored Smart Strip is carried over to a window without one from a
        // fresh record of the same application.
        const auto carriesSmartStrip = [&](const WindowStateRecord& old) {
            return !smartStripID && now - old.updatedAt < WindowStateMemory::freshSeconds && old.bundleID == bundleID;
        };
        if (stored != memory.entries.end()) {
            const WindowStateRecord& old = stored->second;
            // What is not known now keeps the stored value, so only what is known can differ.
            const bool placeDiffers =
                (placesKnown && (old.canvas != key || old.stripIndex != stripIndex)) || (lane && old.lane != *lane) ||
                (laneIndex && old.laneIndex != laneIndex) || !sameText(old.group, group) ||
                (!sameText(old.smartStripID, smartStripID) && !carriesSmartStrip(old));
            if (!placeDiffers && !WindowStateMemoryPolicy::shouldRewrite(policyFields(old), old.updatedAt, fields, now,
                                                                        rewriteInterval))
                continue;
        }

        WindowStateRecord incoming;
        incoming.width = width;
        incoming.savedWidth = window.savedWidth;
        incoming.isFloating = fields.isFloating;
        incoming.autoStretched = autoStretched;
        incoming.bundleID = bundleID;
        incoming.updatedAt = now;
        if (placesKnown) {
            incoming.canvas = key;
            incoming.stripIndex = stripIndex;
        }
        if (lane) incoming.lane = *lane;
        incoming.laneIndex = laneIndex;
        if (group) incoming.group = *group;
        if (smartStripID) incoming.smartStripID = *smartStripID;
        if (stored != memory.entries.end()) {
            const WindowStateRecord& old = stored->second;
            if (!incoming.canvas) incoming.canvas = old.canvas;
            if (!incoming.stripIndex) incoming.stripIndex = old.stripIndex;
            if (!incoming.lane) incoming.lane = old.lane;
            if (!incoming.laneIndex) incoming.laneIndex = old.laneIndex;
            if (carriesSmartStrip(old)) incoming.smartStripID = old.smartStripID;
        }
        memory.entries.insert_or_assign(wid, std::move(incoming));
        memory.scheduleFlush();
    }

    if (!canvas.lanesEnabled || refreshing.pendingLaneBoards.count(canvas.key)) return;
    LaneBoardRecord board;
    const auto definitions = smartStripDefinitions();
    // Every strip's members gathered in one walk of the windows.
    const auto members = arrangedWindowsByLane(canvas);
    const Canvas::WindowList none;
    for (const LaneID& lane : canvas.laneOrder) {
        const auto held = members.find(lane);
        board.lanes.push_back(laneBoardLane(lane, canvas, held == members.end() ? none : held->second, definitions));
    }
    // One plain lane is no board: an older one is removed.
    memory.setBoard(board.isBoard() ? std::optional(std::move(board)) : std::nullopt, key);
}

std::optional<std::set<std::string>> WindowManager::smartStripDefinitions() const {
    const ConfigStore& store = context_.configStore();
    const bool keepsUnknownStrips =
        std::any_of(store.unknownKeys().begin(), store.unknownKeys().end(), [](const UnknownKey& unknown) {
            return !unknown.components.empty() && unknown.components.front() == "smart-strips";
        });
    if (store.runningOnDefaults() || store.onDiskUnparseable() || keepsUnknownStrips) return std::nullopt;
    return SmartStripConfig::definitionIDs(store.config);
}

LaneBoardRecord::Lane WindowManager::laneBoardLane(const LaneID& lane, const Canvas& canvas,
                                                   const Canvas::WindowList& members,
                                                   const std::optional<std::set<std::string>>& definitions) const {
    LaneBoardRecord::Lane out;
    out.id = lane.raw;
    if (const auto name = canvas.laneNames.find(lane); name != canvas.laneNames.end()) out.name = name->second;
    if (const auto source = canvas.laneNameSources.find(lane); source != canvas.laneNameSources.end())
        out.nameSource = std::string(toString(source->second));
    if (const auto scroll = canvas.laneScroll.find(lane); scroll != canvas.laneScroll.end())
        out.scrollOffset = scroll->second;
    out.windowIDs.reserve(members.size());
    out.bundleIDs.reserve(members.size());
    for (const auto& member : members) {
        out.windowIDs.push_back(member->windowID);
        out.bundleIDs.push_back(member->app.bundleIdentifier);
    }
    const auto height = canvas.laneHeight.find(lane);
    out.heightFraction = height != canvas.laneHeight.end() ? height->second : 1.0;
    out.stacks = recoveryStacks(canvas, lane);
    if (const auto centering = canvas.laneCentering.find(lane); centering != canvas.laneCentering.end())
        out.centeringMode = std::string(toString(centering->second));

    // Without trustworthy definitions the routed windows tell which lanes are smart.
    if (definitions) {
        if (definitions->count(lane.raw)) out.smart = true;
    } else if (std::any_of(smartStrips.smartMembers.begin(), smartStrips.smartMembers.end(),
                           [&](const auto& member) { return member.second == lane.raw; })) {
        out.smart = true;
    }
    return out;
}

void WindowManager::rekeyWindowState(WindowNumber from, WindowNumber to) { rekeySmartRouting(from, to); }

}  // namespace kestrune
