#include "Kestrune/Recovery/FrameRecoveryPass.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/AXPrivate/AXWindowNumber.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"
#include "KestruneRules/Strip/TilePresentation.hpp"

#include <algorithm>

namespace kestrune {

namespace {

constexpr std::int32_t frameRecoveryUserDesktop = 0;

}  // namespace

bool FrameRecoveryPass::run() {
    ProcessContext& context = manager_.context();
    WindowFrameRecovery& store = context.windowFrameRecovery();
    Logger& logger = context.logger();
    if (store.readable() && store.records().empty()) return true;
    if (!context.host().accessibility().isProcessTrusted()) {
        logger.log(LogLevel::warn, "frame recovery: UNKNOWN (Accessibility unavailable; recovery records remain)");
        return false;
    }
    if (!store.readable()) {
        logger.log(LogLevel::warn, "frame recovery: recovery records unreadable");
        return false;
    }
    const std::vector<DisplayInfo> displays = DisplayInfo::all(context.displayModel());
    // A snapshot: forgetting a record changes the store's map.
    std::vector<WindowFrameRecovery::Record> records;
    records.reserve(store.records().size());
    for (const auto& [key, record] : store.records()) records.push_back(record);

    std::int64_t failed = 0;
    std::int64_t unowned = 0;
    store.holdWrites();
    for (const auto& record : records) {
        switch (recover(record, displays)) {
            case Outcome::forgotten: break;
            case Outcome::failed: ++failed; break;
            case Outcome::unowned: ++unowned; break;
        }
    }
    const bool written = store.writeHeld();
    logger.log(LogLevel::info, "frame recovery: " + std::to_string(store.records().size()) + " pending, " +
                                   std::to_string(failed) + " failed, " + std::to_string(unowned) + " unowned");
    return written && store.readable() && store.records().empty() && failed == 0 && unowned == 0;
}

std::optional<bool> FrameRecoveryPass::processMatches(const WindowFrameRecovery::Record& record) {
    Host& host = manager_.context().host();
    // Only ESRCH says the process is gone; any other failure leaves the stamp to decide.
    if (host.processInfo().signalZero(record.pid) == ProcessProbe::noSuchProcess) return false;
    const auto stamp = host.processInfo().processStamp(record.pid);
    std::optional<LaunchRecovery::Date> launch;
    if (record.launchedAt)
        if (const auto app = host.workspace().application(record.pid); app && !app->terminated) launch = app->launchDate;
    return LaunchRecovery::processMatches(record.start, stamp, record.launchedAt, launch);
}

FrameRecoveryPass::Outcome FrameRecoveryPass::recover(const WindowFrameRecovery::Record& record,
                                                      const std::vector<DisplayInfo>& displays) {
    ProcessContext& context = manager_.context();
    WindowFrameRecovery& store = context.windowFrameRecovery();
    Logger& logger = context.logger();
    const WindowNumber window = record.windowID;
    const std::string wid = "frame recovery: wid=" + std::to_string(window);
    const auto unreadable = [&] {
        logger.log(LogLevel::warn, wid + " identity or frame unreadable");
        return Outcome::failed;
    };
    const auto unknownDesktop = [&] {
        logger.log(LogLevel::warn, wid + " native Desktop unknown");
        return Outcome::unowned;
    };

    // Identity: the process, the window server's list and its owner.
    const std::optional<bool> sameProcess = processMatches(record);
    std::optional<bool> listed;
    std::optional<bool> ownerMatches;
    // A process that is gone decides alone: its window needs no asking.
    if (sameProcess != false) {
        const auto entry = manager_.windowQueries().oneWindowEntry(window);
        if (entry) listed = entry->has_value();
        if (entry && *entry)
            if (const auto owner = windowListFields::pid(windowListFields::field(**entry, "kCGWindowOwnerPID")))
                ownerMatches = *owner == record.pid;
    }
    switch (LaunchRecovery::recordDisposition(listed, ownerMatches, sameProcess)) {
        case LaunchRecovery::RecordDisposition::gone: store.forget(window); return Outcome::forgotten;
        case LaunchRecovery::RecordDisposition::unknown: return unreadable();
        case LaunchRecovery::RecordDisposition::live: break;
    }

    // The window itself, through its remote token.
    RemoteToken token{};
    if (record.reference.size() != token.size()) return unreadable();
    std::copy(record.reference.begin(), record.reference.end(), token.begin());
    const auto element = context.axPrivate().axCreateWithRemoteToken(token);
    if (!element) return unreadable();
    Accessibility& accessibility = context.host().accessibility();
    AXClient& ax = context.axClient();
    std::optional<WindowNumber> number;
    {
        AXClient::TimeoutBracket bracket(accessibility, *element, identityTimeout);
        number = axWindowNumber(accessibility, *element);
    }
    if (!number || *number == 0 || *number != window) return unreadable();
    std::optional<bool> fullScreen;
    {
        AXClient::TimeoutBracket bracket(accessibility, *element, fullScreenTimeout);
        fullScreen = ax.readBool(*element, "AXFullScreen");
    }
    // Native full screen places the window itself.
    if (fullScreen != false) return unreadable();
    const auto frame = ax.readFrame(*element);
    if (!frame) return unreadable();

    // Its own Desktop, never a guessed one.
    const auto spaces = context.spaceMover().bridgedSpacesForWindow(window);
    if (!spaces || spaces->empty()) return unknownDesktop();
    SkyLight& skyLight = context.skyLight();
    if (std::none_of(spaces->begin(), spaces->end(),
                     [&](SpaceId space) { return skyLight.rawSpaceType(space) == frameRecoveryUserDesktop; }))
        return unknownDesktop();
    const auto home = manager_.windowQueries().resolveTileHome(*spaces, record.displayUUID, record.spaceID);
    if (!home) return unknownDesktop();
    const auto display = std::find_if(displays.begin(), displays.end(),
                                      [&](const DisplayInfo& each) { return each.uuid == home->first; });
    if (display == displays.end()) return unknownDesktop();

    // Its current origin moved inside, at its recorded size.
    const Rect target = TilePresentation::restorationFrame(record.home, display->visibleFrame);
    if (!manager_.restoreRecordedFrame(*element, record.pid, window, std::nullopt, target.size, *frame,
                                       display->visibleFrame, 1.0)) {
        auto read = ax.readFrame(*element);
        // Grown to its application's minimum, the window can reach past the
        // display's edge from the origin the restore chose: moved back inside
        // once, it is as far home as it can be.
        if (read && *read != *frame && !display->visibleFrame.contains(*read)) {
            const Rect inside = TilePresentation::restorationFrame(*read, display->visibleFrame);
            if (inside.size == read->size) {
                ax.setPosition(*element, inside.origin);
                read = ax.readFrame(*element);
            }
        }
        if (!inViewAtItsOwnLimit(read, *frame, target, display->visibleFrame)) {
            logger.log(LogLevel::warn, wid + " restoration unconfirmed");
            return Outcome::failed;
        }
    }
    store.forget(window);
    return Outcome::forgotten;
}

bool FrameRecoveryPass::inViewAtItsOwnLimit(const std::optional<Rect>& read, const Rect& before, const Rect& target,
                                            const Rect& visible) {
    // The recorded home is the layout's frame, which an application with a
    // size limit never took: its window, back in view no larger than asked,
    // or resized by the restore to a size of its own, is home as far as it
    // can be, and its record would otherwise never go.
    constexpr double slack = 1.0;
    if (!read || !visible.contains(*read)) return false;
    const bool noLarger =
        read->size.width <= target.size.width + slack && read->size.height <= target.size.height + slack;
    return noLarger || read->size != before.size;
}

}  // namespace kestrune
