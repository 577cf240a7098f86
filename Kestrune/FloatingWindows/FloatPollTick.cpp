/*
 * Gathers the window list, the current canvases and the focused window on demand and keeps each
 * answer, so the steps of one pass reason about the same picture. Failures are kept as well as
 * successes. A raise discards the window list alone; canvases and focus stay as first read. The
 * raw list answer lives in the manager's float state and outlasts the tick, while the parsed list
 * belongs to the tick.
 */
#include "Kestrune/FloatingWindows/FloatPollTick.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlLabelOverlay.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"

namespace kestrune {

std::optional<FloatPollTick::WindowList> FloatPollTick::WindowList::read(ProcessContext& context) {
    Host& host = context.host();
    return fromAnswer(host.graphics().windowList(windowListOption::onScreenOnly, 0), host.processInfo(),
                      context.floatWindowLevels().admission);
}

std::optional<FloatPollTick::WindowList> FloatPollTick::WindowList::read(ProcessContext& context,
                                                                       std::optional<PlistValue>& kept) {
    Host& host = context.host();
    host.graphics().windowListInto(windowListOption::onScreenOnly, 0, kept);
    return fromAnswer(kept, host.processInfo(), context.floatWindowLevels().admission);
}

std::optional<FloatPollTick::WindowList> FloatPollTick::WindowList::fromAnswer(
    const std::optional<PlistValue>& answer, ProcessInfo& processInfo, const WindowLevels& levels) {
    using namespace windowListFields;
    const PlistArray* entries = answer ? answer->asArray() : nullptr;
    if (!entries) return std::nullopt;
    WindowList list;
    list.frontToBack.reserve(entries->size());
    list.indexByWid.reserve(entries->size());
    list.boundsByWid.reserve(entries->size());
    list.overlays.reserve(entries->size());
    for (const PlistValue& value : *entries) {
        const PlistDictionary* entry = value.asDictionary();
        // A single malformed entry rejects the whole answer, since a list with holes could pass
        // for one in which windows are gone.
        if (!entry) return std::nullopt;
        // Checked before the number and layer are required, so a shield entry lacking either still
        // counts.
        if (!list.missionControlOpen && MissionControlLabelOverlay::isExposeShieldWindow(processInfo, *entry))
            list.missionControlOpen = true;
        const auto layer = wholeNumber(field(*entry, "kCGWindowLayer"));
        const auto wid = windowNumber(field(*entry, "kCGWindowNumber"));
        if (!layer || !wid) continue;
        const auto bounds = finiteBounds(*entry);
        // Overlays are compared by overlap, so an entry without bounds is of no use there. It can
        // still enter the front-to-back order below.
        if (bounds && *layer >= 0) {
            const PlistValue* owner = field(*entry, "kCGWindowOwnerName");
            const std::string* ownerName = owner ? owner->asString() : nullptr;
            list.overlays.push_back(Overlay{*wid, pid(field(*entry, "kCGWindowOwnerPID")).value_or(0),
                                            ownerName ? *ownerName : std::string(), *layer, *bounds});
        }
        if (WindowAdmission::isManageableLevel(*layer, levels)) {
            // The size before the push is the new entry's place. For the numbers 7, 9, 7 the order
            // keeps three entries and 7 maps to 2; if the second 7 has no bounds, those of the
            // first remain.
            list.indexByWid[*wid] = list.frontToBack.size();
            list.frontToBack.push_back(*wid);
            if (bounds) list.boundsByWid[*wid] = *bounds;
        }
    }
    return list;
}

bool FloatPollTick::isVisibleFloat(const ManagedWindow& window) {
    return window.isFloating() && !window.minimized && !window.hiddenByApp && !window.nativeFullscreenSuspended;
}

const std::vector<FloatPollTick::CanvasContext>& FloatPollTick::contexts() {
    if (!cachedContexts_) cachedContexts_ = manager_.currentCanvases();
    return *cachedContexts_;
}

bool FloatPollTick::allDesktopsKnown() {
    for (const auto& [canvas, display] : contexts())
        if (canvas->key.spaceID == 0) return false;
    return true;
}

bool FloatPollTick::hasVisibleFloat() {
    for (const auto& [canvas, display] : contexts())
        for (const auto& window : canvas->windows)
            if (isVisibleFloat(*window)) return true;
    return false;
}

FloatPollTick::FocusRead FloatPollTick::focusedWindow() {
    if (focusMemo_) return *focusMemo_;
    ProcessContext& context = manager_.context();
    // The outcome starts as failed and stays so without a frontmost application or when the
    // focused element yields no window number. Only an explicit answer of no focused window
    // becomes none.
    FocusRead read;
    if (const auto front = context.host().workspace().frontmostApplication()) {
        const AXClient::FocusedWindow focused = context.axClient().focusedWindow(front->pid);
        if (focused.outcome == AXClient::FocusedWindow::Outcome::none) {
            read.outcome = FocusRead::Outcome::none;
        } else if (focused.outcome == AXClient::FocusedWindow::Outcome::window && focused.element) {
            if (const auto number = axWindowNumber(context.host().accessibility(), *focused.element)) {
                read.outcome = FocusRead::Outcome::window;
                read.window = number;
            }
        }
    }
    focusMemo_ = read;
    return read;
}

const FloatPollTick::WindowList* FloatPollTick::windowList() {
    // Clearing the state also discards a remembered failure, so a raise gives an unreadable list
    // another try.
    if (staleAfterRaise) {
        staleAfterRaise = false;
        memoState_ = MemoState::unread;
    }
    if (memoState_ == MemoState::unread) {
        // Forty times a second while a float exists: the list is made in the last one's room.
        auto read = WindowList::read(manager_.context(), manager_.floats.floatPollListAnswer);
        memoState_ = read ? MemoState::ok : MemoState::failed;
        memo_ = read ? std::move(*read) : WindowList{};
    }
    // The pointer leads to the tick's own storage: a later call after a raise overwrites what an
    // earlier caller still holds.
    return memoState_ == MemoState::ok ? &memo_ : nullptr;
}

}  // namespace kestrune
