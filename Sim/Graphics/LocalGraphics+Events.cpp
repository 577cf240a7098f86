/*
 * Makes input events, turns them into bytes and back, posts them, and answers what the keyboard
 * and mouse are doing, with the World's state as the source. Each method opens a PlatformCall
 * under its own name, asks it for faults where the call can go wrong, and finishes it with the
 * text of the answer. serialise and deserialise are the two halves of one byte layout, so a change
 * to one needs the same change in the other. The World counts time in seconds, while an event
 * carries nanoseconds.
 */
#include "Sim/Graphics/LocalGraphics.hpp"
#include "Sim/World/LineText.hpp"

#include <bit>
#include <cmath>

namespace kestrune::sim {

namespace {

// The serialised form: the platform's prefix, then the event's parts little-endian.
class EventWriter {
public:
    // The bytes begin with the prefix; each later write appends, so the order of the calls in
    // serialise is the layout.
    EventWriter() : bytes_(std::begin(serialisedEventPrefix), std::end(serialisedEventPrefix)) {}
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    // A double travels as its 64 bits, so nothing is lost to rounding or to a text form.
    void f64(double v) { put(std::bit_cast<std::uint64_t>(v), 8); }
    // Moves the bytes out, so it has to be the last call on a writer.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    void put(std::uint64_t v, int width) {
        // Lowest byte first: 0x1234 at width 2 is written as 0x34, 0x12, whatever the byte order
        // of the host.
        for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t> bytes_;
};

// Walks over borrowed bytes, which must outlive the reader. prefix has to come before any get,
// since it is what moves at_ past the prefix.
class EventReader {
public:
    explicit EventReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool prefix() {
        // The size is tested first, so data shorter than four bytes is refused before the compare
        // could read past its end.
        if (bytes_.size() < 4 || !std::equal(bytes_.begin(), bytes_.begin() + 4, std::begin(serialisedEventPrefix)))
            return false;
        at_ = 4;
        return true;
    }
    std::optional<std::uint64_t> get(std::size_t width) {
        // at_ never passes the end, so the subtraction cannot wrap. A failed read leaves at_ where
        // it was, and a narrower one after it may still succeed: with 6 bytes left, get(8) fails
        // and get(2) then works. A caller therefore has to test each part, not just the last.
        if (bytes_.size() - at_ < width) return std::nullopt;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint64_t>(bytes_[at_ + i]) << (8 * i);
        at_ += width;
        return v;
    }
    std::optional<double> f64() {
        auto bits = get(8);
        if (!bits) return std::nullopt;
        return std::bit_cast<double>(*bits);
    }
    // Empty when the fields used up all the data.
    std::span<const std::uint8_t> rest() const { return bytes_.subspan(at_); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// After the prefix come 50 bytes that are there for every event, up to and including the integer
// count. Each integer or double field then takes 12 bytes, a 4-byte number and an 8-byte value,
// and the double count takes 4. One integer field and no doubles makes 50 + 12 + 4 = 66 bytes
// after the prefix, plus whatever is appended.
std::vector<std::uint8_t> serialise(const Event& event) {
    EventWriter out;
    out.u32(event.type);
    out.u64(event.flags);
    out.f64(event.location.x);
    out.f64(event.location.y);
    out.u64(event.timestamp);
    out.u16(event.keyCode);
    // The flag keeps an event without a source apart from one whose source state is 0; both write
    // 0 in the next slot.
    out.u32(event.sourceState ? 1 : 0);
    out.u32(static_cast<std::uint32_t>(event.sourceState.value_or(0)));
    out.u32(static_cast<std::uint32_t>(event.integerFields.size()));
    for (const auto& [field, value] : event.integerFields) {
        out.u32(field);
        out.u64(static_cast<std::uint64_t>(value));
    }
    out.u32(static_cast<std::uint32_t>(event.doubleFields.size()));
    for (const auto& [field, value] : event.doubleFields) {
        out.u32(field);
        out.f64(value);
    }
    auto bytes = out.take();
    // The appended bytes carry no length of their own, so they must stay last: deserialise takes
    // all that is left as theirs.
    bytes.insert(bytes.end(), event.appended.begin(), event.appended.end());
    return bytes;
}

// Gives nothing when the prefix differs or the data ends too soon, never an event filled in part.
std::optional<Event> deserialise(std::span<const std::uint8_t> data) {
    EventReader in(data);
    if (!in.prefix()) return std::nullopt;
    Event event;
    auto type = in.get(4);
    auto flags = in.get(8);
    auto x = in.f64();
    auto y = in.f64();
    auto timestamp = in.get(8);
    auto keyCode = in.get(2);
    auto hasSource = in.get(4);
    auto source = in.get(4);
    auto integers = in.get(4);
    // The reads above all run even after one has failed, so this one test has to cover all of them
    // before any value is used.
    if (!type || !flags || !x || !y || !timestamp || !keyCode || !hasSource || !source || !integers)
        return std::nullopt;
    event.type = static_cast<std::uint32_t>(*type);
    event.flags = *flags;
    event.location = Point{*x, *y};
    event.timestamp = *timestamp;
    event.keyCode = static_cast<std::uint16_t>(*keyCode);
    // Any flag but 0 counts as present. The casts undo those of serialise: -1 is written as
    // 0xFFFFFFFF and comes back as -1.
    if (*hasSource) event.sourceState = static_cast<std::int32_t>(static_cast<std::uint32_t>(*source));
    // The count comes from the data and is not trusted for a size: nothing is reserved by it, and
    // a count larger than the bytes behind it ends at the first read that fails.
    for (std::uint64_t i = 0; i < *integers; ++i) {
        auto field = in.get(4);
        auto value = in.get(8);
        if (!field || !value) return std::nullopt;
        // A field number that occurs twice keeps its last value.
        event.integerFields[static_cast<std::uint32_t>(*field)] = static_cast<std::int64_t>(*value);
    }
    auto doubles = in.get(4);
    if (!doubles) return std::nullopt;
    for (std::uint64_t i = 0; i < *doubles; ++i) {
        auto field = in.get(4);
        auto value = in.f64();
        if (!field || !value) return std::nullopt;
        event.doubleFields[static_cast<std::uint32_t>(*field)] = *value;
    }
    const auto rest = in.rest();
    // Bytes past the last field are no error. They are kept, and serialise writes them out again
    // at the end.
    event.appended.assign(rest.begin(), rest.end());
    return event;
}

// The journal's text for an event. The key code is shown just for key-downs and key-ups; the
// location and timestamp are left out. A key-down with code 4 and no flags or fields ends in
// "flags 0 key 4".
std::string eventText(const Event& event) {
    std::string text = "type ";
    text += std::to_string(event.type);
    text += " flags ";
    text += std::to_string(event.flags);
    if (event.type == cgEventType::keyDown || event.type == cgEventType::keyUp) {
        text += " key ";
        text += std::to_string(event.keyCode);
    }
    for (const auto& [field, value] : event.integerFields) {
        text += ' ';
        text += std::to_string(field);
        text += '=';
        text += std::to_string(value);
    }
    for (const auto& [field, value] : event.doubleFields) {
        text += ' ';
        text += std::to_string(field);
        text += '=';
        text += numberText(value);
    }
    return text;
}

// Rounds to the nearest nanosecond: 1.5 seconds gives 1500000000. Zero and below give 0, so a
// negative time never turns into a huge unsigned one.
std::uint64_t uptimeNanos(double uptime) {
    return uptime > 0 ? static_cast<std::uint64_t>(std::llround(uptime * 1e9)) : 0;
}

}  // namespace

// The event keeps its default type and has no source state; it takes only its place and time from
// the World.
std::optional<Event> LocalGraphics::createEvent() {
    PlatformCall call(world_, caller_, "graphics.createEvent", {{"kind", "null"}}, {std::string("null")});
    std::optional<Event> answer;
    if (!call.hit(FaultEffectKind::null)) {
        answer = Event{};
        answer->location = world_.state().pointer;
        answer->timestamp = uptimeNanos(world_.now());
    }
    call.finish(answer ? numberText(answer->location.x) + "," + numberText(answer->location.y) : std::string("null"));
    return answer;
}

// The source is stored on the event and does not choose what is read: place, time and flags come
// from the World for any source.
std::optional<Event> LocalGraphics::createKeyboardEvent(EventSourceState source, std::uint16_t keyCode, bool down) {
    PlatformCall call(world_, caller_, "graphics.createEvent", {{"kind", "keyboard"}},
                      {std::string("keyboard"), std::to_string(keyCode), std::string(down ? "down" : "up")});
    std::optional<Event> answer;
    if (!call.hit(FaultEffectKind::null)) {
        answer = Event{};
        answer->type = down ? cgEventType::keyDown : cgEventType::keyUp;
        answer->keyCode = keyCode;
        answer->sourceState = static_cast<std::int32_t>(source);
        answer->location = world_.state().pointer;
        answer->timestamp = uptimeNanos(world_.now());
        // A new keyboard event carries the flags held in its source's state.
        answer->flags = world_.state().keyboard.flags;
    }
    call.finish(answer ? std::string("event") : std::string("null"));
    return answer;
}

// "null" on "graphics.createEvent" with kind "mouse" makes none.
std::optional<Event> LocalGraphics::createMouseEvent(std::uint32_t type, Point location, std::uint32_t button) {
    PlatformCall call(world_, caller_, "graphics.createEvent", {{"kind", "mouse"}},
                      {std::string("mouse"), std::to_string(type), std::to_string(button)});
    std::optional<Event> answer;
    if (!call.hit(FaultEffectKind::null)) {
        answer = Event{};
        answer->type = type;
        answer->location = location;
        answer->timestamp = uptimeNanos(world_.now());
        // The button is stored whatever the type is. Flags and source state keep their defaults
        // here, unlike in a keyboard event.
        answer->integerFields[eventField::mouseButtonNumber] = button;
    }
    call.finish(answer ? std::string("event") : std::string("null"));
    return answer;
}

std::optional<std::vector<std::uint8_t>> LocalGraphics::eventToData(const Event& event) {
    PlatformCall call(world_, caller_, "graphics.eventToData", {}, {eventText(event)});
    std::optional<std::vector<std::uint8_t>> answer;
    if (!call.hit(FaultEffectKind::null)) {
        answer = serialise(event);
        // Index 3 is in range for any event, given the fixed fields, and it falls within the four
        // bytes that EventReader::prefix compares.
        if (call.hit(FaultEffectKind::wrongType)) (*answer)[3] = 1;
    }
    call.finish(answer ? std::to_string(answer->size()) + " bytes" : std::string("null"));
    return answer;
}

std::optional<Event> LocalGraphics::eventFromData(std::span<const std::uint8_t> data) {
    PlatformCall call(world_, caller_, "graphics.eventFromData", {}, {std::to_string(data.size()) + " bytes"});
    std::optional<Event> answer;
    // A null fault skips the reading altogether; to the caller it looks the same as data that
    // could not be read.
    if (!call.hit(FaultEffectKind::null)) answer = deserialise(data);
    call.finish(answer ? eventText(*answer) : std::string("null"));
    return answer;
}

void LocalGraphics::post(EventTapLocation location, const Event& event) {
    const auto where = std::to_string(static_cast<std::uint32_t>(location));
    PlatformCall call(world_, caller_, "graphics.post", {{"location", where}}, {where, eventText(event)});
    const bool dropped = call.hit(FaultEffectKind::drop);
    call.finish(std::string(dropped ? "dropped" : "posted"));
    // The call is finished before the event goes in, so its outcome is settled before anything
    // that postEvent sets off. A dropped event never reaches the World.
    if (!dropped) world_.postEvent(caller_.pid, location, event);
}

// The source is ignored. The flags are given whole, whereas modifierFlags masks them.
std::uint64_t LocalGraphics::flagsState(EventSourceState) {
    PlatformCall call(world_, caller_, "graphics.flagsState", {});
    const std::uint64_t flags = world_.state().keyboard.flags;
    call.finish(std::to_string(flags));
    return flags;
}

// Key-downs and mouse-button downs and ups are timed, and any input is the
// latest of them; any other type, and a private source, answer as if nothing
// had happened since the World began.
double LocalGraphics::secondsSinceLastEvent(EventSourceState source, std::uint32_t type) {
    PlatformCall call(world_, caller_, "graphics.secondsSinceLastEvent", {},
                      {std::to_string(static_cast<std::int32_t>(source)), std::to_string(type)});
    // The session and HID states alike (choice); a private source has seen nothing.
    const double now = world_.now();
    const WorldState& state = world_.state();
    std::optional<double> last;
    // Keeps the later of two times and passes over one that was never set: key-down at 4, then
    // mouse-down at 7 and no mouse-up, leaves 7.
    const auto later = [&last](std::optional<double> at) {
        if (at && (!last || *at > *last)) last = at;
    };
    if (type == eventType::anyInput) {
        later(state.keyboard.lastKeyDownAt);
        for (const auto& [_, at] : state.lastMouseDownAt) later(at);
        for (const auto& [_, at] : state.lastMouseUpAt) later(at);
    } else if (type == eventType::keyDown) {
        last = state.keyboard.lastKeyDownAt;
    } else if (state.lastMouseDownAt.count(type)) {
        last = state.lastMouseDownAt.at(type);
    } else if (state.lastMouseUpAt.count(type)) {
        last = state.lastMouseUpAt.at(type);
    }
    // A test's setIdle stands for every event before it.
    if (state.idleSince && (!last || *last < state.idleSetAt)) last = state.idleSince;
    // With now at 10, idleSince at 2 and idleSetAt at 8, a key-down at 5 gives way to the idle
    // time and the answer is 8. A key-down at 9 came after the setting and stands, so the answer
    // is 1. A type without a time of its own also takes the idle time when one is set.
    const double answer = source != EventSourceState::privateState && last ? now - *last : now;
    call.finish(std::to_string(answer));
    return answer;
}

// The buttons the user holds answer the session and HID states alike; a
// private source holds none.
bool LocalGraphics::buttonState(EventSourceState source, std::uint32_t button) {
    PlatformCall call(world_, caller_, "graphics.buttonState", {},
                      {std::to_string(static_cast<std::int32_t>(source)), std::to_string(button)});
    // The bound is tested before the shift, because shifting by the width of the type or more is
    // undefined. With mouseButtons at 5 (binary 101), buttons 0 and 2 are held and button 1 is
    // not.
    const bool answer =
        source != EventSourceState::privateState && button < 64 && ((world_.state().mouseButtons >> button) & 1U) != 0;
    call.finish(answer ? "true" : "false");
    return answer;
}

}  // namespace kestrune::sim
