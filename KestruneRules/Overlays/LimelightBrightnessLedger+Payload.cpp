#include "KestruneRules/Overlays/LimelightBrightnessLedger.hpp"

#include <cmath>
#include <utility>

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

namespace kestrune {

namespace {

using LedgerDate = LimelightBrightnessLedger::Date;

// Launch dates are stored as seconds since this date, 1 January 2001 UTC.
const LedgerDate launchReferenceDate = LedgerDate(std::chrono::seconds(978307200));
// Within 2^32 seconds of it (about 136 years), a date kept to the microsecond
// reads back from its stored seconds exactly.
constexpr double launchSecondsLimit = 4294967296.0;

}  // namespace

JSONResult<LimelightBrightnessLedger::Identity> LimelightBrightnessLedger::Identity::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Identity identity;
    std::optional<double> launched;
    in.required("pid", identity.pid);
    in.optional("start", identity.start);
    in.optional("launchedAt", launched);
    if (in.ok() && launched) {
        if (std::fabs(*launched) <= launchSecondsLimit)
            identity.launchedAt = launchReferenceDate + std::chrono::microseconds(std::llround(*launched * 1e6));
        else
            in.fail("launchedAt", JSONError::dataCorrupted("no launch date this far from 2001"));
    }
    return in.finish(std::move(identity));
}

JSONValue LimelightBrightnessLedger::Identity::toJSON() const {
    KeyedWriter out;
    out.put("pid", pid);
    out.put("start", start);
    if (launchedAt) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(*launchedAt - launchReferenceDate);
        out.put("launchedAt", static_cast<double>(micros.count()) / 1e6);
    }
    return std::move(out).take();
}

JSONResult<LimelightBrightnessLedger::Payload> LimelightBrightnessLedger::Payload::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Payload payload;
    in.required("epoch", payload.epoch);
    // The older shape named the same two members "dimmed" and "owners".
    const bool current = in.find("recorded") != nullptr;
    in.required(current ? "recorded" : "dimmed", payload.recorded);
    in.required(current ? "identities" : "owners", payload.identities);
    return in.finish(std::move(payload));
}

JSONValue LimelightBrightnessLedger::Payload::toJSON() const {
    KeyedWriter out;
    out.put("epoch", epoch);
    out.put("recorded", recorded);
    out.put("identities", identities);
    return std::move(out).take();
}

LimelightBrightnessLedger::Payload LimelightBrightnessLedger::Payload::merged(const std::optional<Payload>& current,
                                                                              const std::optional<Payload>& legacy,
                                                                              const std::string& epoch) {
    Payload result{epoch, {}, {}};
    // Window ids mean nothing outside their window-server session, and a
    // session that cannot be read cannot be told from another one.
    if (!LaunchRecovery::sessionKnown(epoch)) return result;
    for (const auto* stored : {&current, &legacy}) {
        if (!*stored || (*stored)->epoch != epoch) continue;
        const Payload& payload = **stored;
        result.recorded.insert(payload.recorded.begin(), payload.recorded.end());
        for (const auto& [id, identity] : payload.identities)
            if (payload.recorded.contains(id)) result.identities.insert_or_assign(id, identity);
    }
    return result;
}

}  // namespace kestrune
