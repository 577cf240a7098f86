/*
 * Answers the questions about sessions, processes and identifiers from the World's state, with
 * faults able to replace or withhold an answer. Process starts are derived from the simulated
 * clock, and UUIDs come from a seeded generator, so neither depends on the real machine.
 */
#include "Sim/Host/LocalProcessInfo.hpp"

#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>

namespace kestrune::sim {

namespace {

// Advances the caller's state by a fixed step and returns a scrambled copy of it. Unsigned
// arithmetic wraps at 64 bits, which the sequence relies on.
std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Two digits per byte, high half first: 0x4f becomes "4f".
std::string hexText(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

}  // namespace

std::optional<std::array<std::uint8_t, ProcessInfo::bootSessionBufferSize>> LocalProcessInfo::bootSessionUUID() {
    PlatformCall call(world_, caller_, "process.bootSessionUUID", {});
    std::string text = world_.state().session.bootUUID;
    if (call.hit(FaultEffectKind::missing)) {
        call.finish("unreadable");
        return std::nullopt;
    }
    if (call.hit(FaultEffectKind::value)) text = *call.effect()->value->asString();
    // The buffer starts zeroed, so a shorter text is padded with zero bytes. A longer one is cut
    // at the buffer's size, and the journal shows the same cut text.
    std::array<std::uint8_t, bootSessionBufferSize> buffer{};
    std::copy_n(text.begin(), std::min(text.size(), buffer.size()), buffer.begin());
    if (call.journalled()) call.finish(quotedText(text.substr(0, std::min(text.size(), buffer.size()))));
    return buffer;
}

std::optional<ProcessStamp> LocalProcessInfo::processStamp(Pid pid) {
    PlatformCall call(world_, caller_, "process.processStamp", {{"target", std::to_string(pid)}});
    std::optional<double> startUptime;
    // A terminated application does not count, but its pid may still belong to a running client,
    // whose connection time is then used.
    if (const AppState* app = world_.app(pid); app && !app->terminated) startUptime = app->launchUptime;
    else if (world_.isRunning(pid)) startUptime = world_.client(pid).connectedAt;
    if (!startUptime || call.hit(FaultEffectKind::missing) || call.hit(FaultEffectKind::shortValue)) {
        call.finish({std::to_string(pid)}, "short");
        return std::nullopt;
    }
    using namespace std::chrono;
    const ClockState& clock = world_.state().clock;
    // Start times are kept as uptimes, so the wall time is found by going back from now. With
    // uptime 100 and a start at 40.5 the offset is -59.5, so the start lies 59,500,000
    // microseconds before the current wall time.
    const double offset = *startUptime - clock.uptime;
    const auto start = time_point_cast<microseconds>(system_clock::time_point(clock.wall)) +
                       microseconds(static_cast<std::int64_t>(std::llround(offset * 1e6)));
    const auto micros = start.time_since_epoch().count();
    // A start before the epoch is clamped to zero, since both fields are unsigned. 999,940,500,000
    // microseconds split into 999,940 seconds and 500,000 microseconds.
    ProcessStamp stamp{static_cast<std::uint64_t>(std::max<std::int64_t>(micros, 0) / 1'000'000),
                       static_cast<std::uint64_t>(std::max<std::int64_t>(micros, 0) % 1'000'000)};
    if (call.journalled())
        call.finish({std::to_string(pid)}, std::to_string(stamp.seconds) + "." + std::to_string(stamp.microseconds));
    return stamp;
}

ProcessProbe LocalProcessInfo::signalZero(Pid pid) {
    PlatformCall call(world_, caller_, "process.signalZero", {{"target", std::to_string(pid)}});
    // A quit application or an ended client is gone, as is a pid never handed out.
    const AppState* app = world_.app(pid);
    ProcessProbe answer =
        (app && !app->terminated) || world_.isRunning(pid) ? ProcessProbe::exists : ProcessProbe::noSuchProcess;
    // Text that names no known probe result leaves the World's answer in place.
    if (call.hit(FaultEffectKind::value))
        if (const std::string* text = call.effect()->value->asString())
            answer = parseProcessProbe(*text).value_or(answer);
    if (call.journalled()) call.finish({std::to_string(pid)}, std::string(toString(answer)));
    return answer;
}

UUID LocalProcessInfo::newUUID() {
    PlatformCall call(world_, caller_, "process.newUUID", {});
    // Seeded on first use. The flag is separate because zero is a possible state. The same World
    // seed and pid give the same sequence again.
    if (!uuidSeeded_) {
        uuidState_ = world_.state().session.uuidSeed ^ (static_cast<std::uint64_t>(caller_.pid) * 0x100000001B3ULL);
        uuidSeeded_ = true;
    }
    UUID uuid;
    for (int half = 0; half < 2; ++half) {
        std::uint64_t word = splitMix(uuidState_);
        // Each word fills eight bytes, lowest byte first.
        for (int i = 0; i < 8; ++i) uuid.bytes[half * 8 + i] = static_cast<std::uint8_t>(word >> (8 * i));
    }
    // These bits mark a random (version 4) UUID of the standard variant: byte 6 of 0xAB becomes
    // 0x4B, and byte 8 of 0xFF becomes 0xBF.
    uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);
    uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
    call.finish(hexText(uuid.bytes));
    return uuid;
}

}  // namespace kestrune::sim
