#include "Kestrune/Overlays/BrightnessLedgerStore.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Overlays/LimelightController.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"
#include "Platform/Threads/Semaphore.hpp"

#include <memory>
#include <string_view>
#include <vector>

// Loading and persisting the ledger, and the restores of everything it
// records: on quit, from the signal fallback, for the exception guard.
// Launch recovery is in BrightnessLedgerStore+Recovery.cpp.

namespace kestrune {

namespace {

using LedgerPayload = LimelightBrightnessLedger::Payload;

// The quit path off the main thread waits this long for the main thread's restore.
constexpr double quitHopSeconds = 0.5;

std::optional<LedgerPayload> decodedLedgerPayload(const PlistValue& stored) {
    const PlistData* data = stored.asData();
    if (!data) return std::nullopt;
    auto payload = decodeRecord<LedgerPayload>(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!payload) return std::nullopt;
    return std::move(*payload);
}

}  // namespace

BrightnessLedgerStore::BrightnessLedgerStore(ProcessContext& context) : context_(context) { load(); }

BrightnessLedgerStore::~BrightnessLedgerStore() { LimelightCrashGuard::release(*this); }

Executors& BrightnessLedgerStore::executors() { return context_.host().executors(); }

void BrightnessLedgerStore::load() {
    ledger_.epoch = context_.currentSessionEpoch();
    const auto defaults = context_.host().defaults().userDefaults().standard();
    std::optional<LedgerPayload> stored[2];
    const char* const keys[2] = {payloadKey, olderPayloadKey};
    for (std::size_t i = 0; i < 2; ++i) {
        const PlistValue* value = defaults->find(keys[i]);
        if (!value) continue;
        stored[i] = decodedLedgerPayload(*value);
        if (!stored[i]) {
            setAsideUnreadable(keys[i]);
            continue;
        }
        // A session that cannot be told from this one: left where it is, never written back.
        if (!LaunchRecovery::sessionMatches(stored[i]->epoch, ledger_.epoch)) ledger_.readable = false;
    }
    LedgerPayload merged = LedgerPayload::merged(stored[0], stored[1], ledger_.epoch);
    ledger_.state = LimelightBrightnessLedger(std::move(merged.recorded), std::move(merged.identities));
}

// Kept where it was, such a value would make every persist and every quit's
// restore fail again at each launch; moved aside, the ledger starts afresh.
void BrightnessLedgerStore::setAsideUnreadable(const std::string& key) {
    const auto defaults = context_.host().defaults().userDefaults().standard();
    auto value = defaults->object(key);
    if (!value) return;
    const std::string aside = key + unreadableSuffix;
    defaults->setObject(aside, std::move(*value));
    defaults->removeObject(key);
    defaults->synchronize();
    unreadableAtLoad_ = true;
    context_.logger().log(LogLevel::warn, "Limelight: stored dim ledger \"" + key + "\" unreadable — moved to \"" +
                                              aside + "\"");
}

bool BrightnessLedgerStore::persist() {
    LimelightCrashGuard::publish(*this, ledger_.state.recorded);
    if (!ledger_.readable || LaunchRecovery::sessionMatches(ledger_.epoch, context_.currentSessionEpoch()) != true)
        return false;
    // Every identity is of a recorded window (the ledger keeps it so).
    const LedgerPayload payload{ledger_.epoch, ledger_.state.recorded, ledger_.state.identities};
    const auto text = encodeRecord(payload);
    if (!text) return false;
    const auto defaults = context_.host().defaults().userDefaults().standard();
    defaults->setObject(payloadKey, PlistValue(PlistData(text->begin(), text->end())));
    if (!defaults->synchronize()) {
        context_.logger().log(LogLevel::warn, "Limelight: could not persist dim ledger");
        return false;
    }
    if (defaults->find(olderPayloadKey)) defaults->removeObject(olderPayloadKey);
    return true;
}

BrightnessLedgerStore::Restore BrightnessLedgerStore::restoreRecorded(bool waitForLock, bool markExiting) {
    std::set<WindowID> recorded;
    bool readable = false;
    const auto take = [&](BrightnessLedger& ledger) {
        if (markExiting) ledger.exiting = true;
        recorded = ledger.state.recorded;
        readable = ledger.readable;
    };
    if (waitForLock) withLedger(take);
    else if (!tryWithLedger(take)) return Restore::lockBusy;
    if (!readable) return Restore::failed;
    if (recorded.empty()) return Restore::done;
    const std::vector<WindowID> windows(recorded.begin(), recorded.end());
    const auto outcome = LimelightBrightness::write(
        windows, [&](std::span<const WindowID> batch) { return LimelightController::resetWindowBrightness(context_, batch); },
        [&](WindowID window) { return LimelightController::windowStillListed(context_, window); });
    bool emptied = false;
    const bool locked = tryWithLedger([&](BrightnessLedger& ledger) {
        if (ledger.state.forget(outcome.settled())) persist();
        emptied = ledger.state.recorded.empty();
    });
    if (!locked) return Restore::lockBusy;
    return emptied ? Restore::done : Restore::failed;
}

bool BrightnessLedgerStore::restoreRecordedBrightness(bool waitForLock, bool markExiting) {
    return restoreRecorded(waitForLock, markExiting) == Restore::done;
}

// Off the main thread, the main thread's restore is asked for and waited on a
// while; then this thread tries once itself, whether or not the main thread
// came (when it did and every window settled, the try finds nothing left).
BrightnessLedgerStore::Restore BrightnessLedgerStore::restoreFromAnyThread(ProcessContext& context,
                                                                           bool mainWaitsForLock) {
    Host& host = context.host();
    if (host.mainQueue().isCurrent()) return context.brightnessLedgerStore().restoreRecorded(mainWaitsForLock, true);
    auto finished = std::make_shared<Semaphore>(host.sync(), 0);
    host.mainQueue().async([&context, finished] {
        context.brightnessLedgerStore().restoreRecordedBrightness(true, true);
        finished->signal();
    });
    finished->waitUntil(host.processInfo().uptime() + quitHopSeconds);
    BrightnessLedgerStore* store = context.brightnessLedgerStoreIfMade();
    // Never made: this process has darkened nothing.
    if (!store) return Restore::done;
    return store->restoreRecorded(false, true);
}

bool BrightnessLedgerStore::restoreBrightness(ProcessContext& context) {
    return restoreFromAnyThread(context, true) == Restore::done;
}

BrightnessLedgerStore::Restore BrightnessLedgerStore::restoreAfterUncaughtException() {
    return restoreFromAnyThread(context_, false);
}

void BrightnessLedgerStore::installCrashGuard() {
    if (crashGuardTried_) return;
    crashGuardTried_ = true;
    EmergencyBrightness& channel = context_.host().emergencyBrightness();
    channel.prepare();
    if (!LimelightCrashGuard::install(*this, channel)) return;
    withLedger([&](BrightnessLedger& ledger) { LimelightCrashGuard::publish(*this, ledger.state.recorded); });
}

bool BrightnessLedgerStore::brightnessFailureForced() {
    if (!brightnessFailureForced_)
        brightnessFailureForced_ =
            context_.host().processInfo().environment().variable("KESTRUNE_LIMELIGHT_FAIL_BRIGHTNESS") == "1";
    return *brightnessFailureForced_;
}

}  // namespace kestrune
