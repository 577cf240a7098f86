/*
 * Answers clock, system, pid and environment reads from the World and from the client's setup.
 * Several reads return straight from the World when nothing observes them; otherwise a
 * PlatformCall wraps the read, may replace the answer with a fault's value, and journals what was
 * returned. A fault changes the answer given, not the state behind it.
 */
#include "Sim/Host/LocalProcessInfo.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"
#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <climits>

namespace kestrune::sim {

std::string wallClockText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // Rounds towards the past, so the remainder is not negative even for times before the epoch.
    const auto whole = floor<seconds>(time);
    const auto micros = duration_cast<microseconds>(time - whole).count();
    std::string text = WireCoder::formatDate(whole);
    if (micros == 0) return text;
    // Adding a million keeps the leading zeros: 40 microseconds give "1000040", then "000040", and
    // "00004" once the trailing zero is dropped. The trimming loop stops because micros is not 0
    // here.
    std::string fraction = std::to_string(1'000'000 + micros).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    // The closing "Z" is taken off and put back after the fraction.
    return text.substr(0, text.size() - 1) + "." + fraction + "Z";
}

// environment_ is built from caller_, so caller_ must stay declared before it.
LocalProcessInfo::LocalProcessInfo(World& world, const ClientSetup& setup)
    : world_(world), caller_{setup.pid, setup.bundle}, environment_(world, caller_, setup), bundle_(setup.mainBundle) {
    // The setup's bundle id wins over the one in mainBundle, so bundle() agrees with the id used
    // for calls.
    bundle_.identifier = setup.bundle;
}

MainBundle LocalProcessInfo::bundle() { return bundle_; }

namespace {

// The uptime read with the journal or a fault in play; apart from the plain
// read, which a hover's freshness test makes many times a second.
[[gnu::noinline]] double observedUptime(World& world, const Caller& caller) {
    PlatformCall call(world, caller, "process.uptime", noFields);
    double answer = world.uptime();
    if (call.hit(FaultEffectKind::value)) {
        const PlistValue& value = *call.effect()->value;
        // The readings are tried in turn, and a value with none of them leaves the World's uptime
        // as the answer.
        if (auto real = value.asReal()) answer = *real;
        else if (auto integer = value.integerReading()) answer = static_cast<double>(*integer);
        else if (auto whole = value.unsignedReading()) answer = static_cast<double>(*whole);
    }
    // The clock is read often; its text is made only for the journal.
    if (call.journalled()) call.finish(numberText(answer));
    return answer;
}

}  // namespace

double LocalProcessInfo::uptime() {
    // The usual path builds no PlatformCall, which keeps frequent reads cheap.
    if (PlatformCall::unobserved(world_)) return world_.uptime();
    return observedUptime(world_, caller_);
}

double LocalProcessInfo::mediaTime() {
    if (PlatformCall::unobserved(world_)) return world_.mediaTime();
    PlatformCall call(world_, caller_, "process.mediaTime", noFields);
    // Both paths give the World's own media time; this one adds the journal line.
    const double answer = world_.mediaTime();
    if (call.journalled()) call.finish(numberText(answer));
    return answer;
}

std::chrono::system_clock::time_point LocalProcessInfo::wallClock() {
    PlatformCall call(world_, caller_, "process.wallClock", noFields);
    auto answer = world_.wallClock();
    // Only this answer is replaced; the World's clock keeps its time, and so does process.uptime.
    if (call.hit(FaultEffectKind::value)) answer = call.effect()->value->asDate()->time;
    if (call.journalled()) call.finish(wallClockText(answer));
    return answer;
}

std::string LocalProcessInfo::hostName() {
    if (PlatformCall::unobserved(world_)) return world_.state().hostName;
    PlatformCall call(world_, caller_, "process.hostName", noFields);
    std::string answer = world_.state().hostName;
    call.finish(answer);
    return answer;
}

std::string LocalProcessInfo::timeZone() { return world_.state().clock.timeZone; }
std::string LocalProcessInfo::locale() { return world_.state().clock.locale; }

OSVersion LocalProcessInfo::osVersion() {
    if (PlatformCall::unobserved(world_)) return world_.state().os;
    PlatformCall call(world_, caller_, "process.osVersion", noFields);
    OSVersion answer = world_.state().os;
    if (call.hit(FaultEffectKind::value)) {
        auto major = call.effect()->value->integerReading();
        // A scripted value sets the major version alone: 15 gives 15.0.0. A value with no integer
        // reading gives 0.0.0, and large numbers are clamped before the narrowing cast.
        answer = OSVersion{static_cast<int>(std::clamp<std::int64_t>(major.value_or(0), INT32_MIN, INT32_MAX)), 0, 0};
    }
    if (call.journalled())
        call.finish(std::to_string(answer.major) + "." + std::to_string(answer.minor) + "." +
                    std::to_string(answer.patch));
    return answer;
}

std::string LocalProcessInfo::operatingSystemVersionString() {
    PlatformCall call(world_, caller_, "process.operatingSystemVersionString", noFields);
    // Built from the World's version and not through osVersion(), so a fault on that call does not
    // change this text.
    const OSVersion& os = world_.state().os;
    std::string answer = "Version " + std::to_string(os.major) + "." + std::to_string(os.minor);
    if (os.patch != 0) answer += "." + std::to_string(os.patch);
    answer += " (Build " + world_.state().osBuild + ")";
    if (call.journalled()) call.finish(quotedText(answer));
    return answer;
}

Pid LocalProcessInfo::ownPid() {
    PlatformCall call(world_, caller_, "process.ownPid", {});
    Pid answer = caller_.pid;
    if (call.hit(FaultEffectKind::value)) {
        auto pid = call.effect()->value->integerReading();
        // The scripted pid is only what the caller is told; caller_ keeps the real one, which
        // later calls still use. A value that is not a number gives 0.
        answer = static_cast<Pid>(std::clamp<std::int64_t>(pid.value_or(0), INT32_MIN, INT32_MAX));
    }
    if (call.journalled()) call.finish(std::to_string(answer));
    return answer;
}

// The variables, home and arguments are taken from the setup once, here; later reads answer from
// fixed_.
LocalProcessInfo::Environment::Environment(World& world, Caller caller, const ClientSetup& setup)
    : world_(world), caller_(std::move(caller)) {
    fixed_.variables = setup.environment;
    fixed_.home = setup.home;
    fixed_.argv = setup.arguments;
}

std::optional<std::string> LocalProcessInfo::Environment::variable(const std::string& name) const {
    PlatformCall call(world_, caller_, "process.environment", {{"name", name}}, {quotedText(name)});
    auto answer = fixed_.variable(name);
    // Missing is applied before value, so a value wins if both hit, and it can also set a variable
    // the setup lacks.
    if (call.hit(FaultEffectKind::missing)) answer.reset();
    if (call.hit(FaultEffectKind::value)) answer = *call.effect()->value->asString();
    // A set variable is journalled in quoted form, an absent one as the bare word unset.
    if (call.journalled()) call.finish(answer ? quotedText(*answer) : "unset");
    return answer;
}

std::string LocalProcessInfo::Environment::homeDirectory() const {
    PlatformCall call(world_, caller_, "process.homeDirectory", {});
    auto answer = fixed_.homeDirectory();
    if (call.hit(FaultEffectKind::value)) answer = *call.effect()->value->asString();
    if (call.journalled()) call.finish(quotedText(answer));
    return answer;
}

std::vector<std::string> LocalProcessInfo::Environment::arguments() const {
    PlatformCall call(world_, caller_, "process.arguments", {});
    auto answer = fixed_.arguments();
    std::string text = "[";
    // The separator goes before each item but the first, so an empty list is journalled as "[]".
    for (std::size_t i = 0; i < answer.size(); ++i) text += (i ? ", " : "") + quotedText(answer[i]);
    if (call.journalled()) call.finish(text + "]");
    return answer;
}

}  // namespace kestrune::sim
