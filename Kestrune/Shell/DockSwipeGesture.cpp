#include "Kestrune/Shell/DockSwipeGesture.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

constexpr std::int32_t phaseBegan = 1;
constexpr std::int32_t phaseChanged = 2;
constexpr std::int32_t phaseEnded = 4;
constexpr std::int64_t swipeDockControlType = 30;
constexpr std::int64_t gestureType = 29;
constexpr double swipeVelocity = 9999;

class LittleEndian {
public:
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v), 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    void put(std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

// mach_absolute_time: nanosecond ticks of uptime here.
std::uint64_t hostTime(ProcessInfo& info) {
    const double uptime = info.uptime();
    if (!(uptime > 0)) return 0;
    return static_cast<std::uint64_t>(std::min(uptime * 1e9, 1.8e19));
}

std::int32_t truncated(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

void setGestureFields(Event& event, double progress, std::int32_t phase) {
    event.integerFields[eventField::gestureEventType] = swipeDockControlType;
    event.integerFields[eventField::gestureHIDType] = 23;
    event.integerFields[eventField::gestureSwipeMotion] = 1;
    event.doubleFields[eventField::gestureSwipeProgress] = progress;
    event.integerFields[eventField::gesturePhase] = phase;
}

}  // namespace

bool swipeScrollDirectionIsNatural(Defaults& defaults) {
    defaults.synchronize(anyApplicationDomain);
    const auto value = defaults.value(anyApplicationDomain, "com.apple.swipescrolldirection");
    if (!value) return true;
    const bool* flag = value->asBool();
    return !(flag && !*flag);
}

std::vector<std::uint8_t> dockSwipeGestureRecord(std::uint64_t timestamp, std::int32_t phase, double amount) {
    const bool ended = phase == phaseEnded;
    LittleEndian out;
    out.u64(timestamp);
    out.u64(0);
    out.u32(0);
    out.u32(0);
    out.u32(ended ? 2 : 1);
    out.u32(40);
    out.u32(23);
    out.u32(static_cast<std::uint32_t>(phase) << 24);
    out.u32(0);
    out.u32(6553);
    out.u32(0);
    out.u32(0);
    out.u32(0);
    out.u16(1);
    out.u16(3);
    out.i32(truncated(amount));
    if (ended) {
        out.u32(28);
        out.u32(9);
        out.u32(0);
        out.u32(1);
        out.i32(truncated(amount * swipeVelocity * 65536));
        out.u32(0);
        out.u32(0);
    }
    return out.take();
}

std::optional<Event> dockSwipeRecordEvent(DockSwipeServices services, const Event& event, std::int32_t phase,
                                          double amount) {
    auto data = services.graphics.eventToData(event);
    if (!data || data->size() < 4 || !std::equal(std::begin(serialisedEventPrefix), std::end(serialisedEventPrefix),
                                                 data->begin()))
        return std::nullopt;
    const std::uint64_t timestamp = event.timestamp ? event.timestamp : hostTime(services.processInfo);
    const auto record = dockSwipeGestureRecord(timestamp, phase, amount);
    data->insert(data->end(), {0, static_cast<std::uint8_t>(record.size()), 0x10, 0x6D});
    data->insert(data->end(), record.begin(), record.end());
    return services.graphics.eventFromData(*data);
}

std::optional<std::vector<Event>> dockSwipeEvents(DockSwipeServices services, bool forward, bool inverted) {
    const int major = services.processInfo.osVersion().major;
    double amount = forward ? 1 : -1;
    if (major > 26 && swipeScrollDirectionIsNatural(services.defaults)) amount = -amount;
    if (inverted) amount = -amount;

    std::vector<Event> out;
    if (major <= 26) {
        for (std::int32_t phase : {phaseBegan, phaseEnded}) {
            auto event = services.graphics.createEvent();
            if (!event) return std::nullopt;
            setGestureFields(*event, amount, phase);
            event->doubleFields[eventField::gestureSwipeVelocityX] = amount * swipeVelocity;
            event->integerFields[eventField::sourceUserData] = syntheticEventMarker;
            out.push_back(std::move(*event));
        }
        return out;
    }
    for (std::int32_t phase : {phaseBegan, phaseChanged, phaseEnded}) {
        auto event = services.graphics.createEvent();
        if (!event) return std::nullopt;
        setGestureFields(*event, amount / 65536, phase);
        if (phase == phaseEnded) event->doubleFields[eventField::gestureSwipeVelocityX] = amount * swipeVelocity;
        event->flags = 0;
        auto companion = services.graphics.createEvent();
        if (!companion) return std::nullopt;
        event->integerFields[eventField::gestureScrollPhase] = phase;
        event->doubleFields[eventField::gestureFlavor] = 3.0;
        event->doubleFields[eventField::gestureTimestamp] = static_cast<double>(hostTime(services.processInfo));
        event->doubleFields[eventField::gestureSwipeVelocityY] = 0.1;
        auto withRecord = dockSwipeRecordEvent(services, *event, phase, amount);
        if (!withRecord) return std::nullopt;
        companion->integerFields[eventField::gestureEventType] = gestureType;
        companion->flags = 0;
        withRecord->integerFields[eventField::sourceUserData] = syntheticEventMarker;
        companion->integerFields[eventField::sourceUserData] = syntheticEventMarker;
        out.push_back(std::move(*withRecord));
        out.push_back(std::move(*companion));
    }
    return out;
}

}  // namespace kestrune
