#pragma once

// Data of the query.events reply: what happened since launch.

#include "KestruneRules/JSON/KeyedRecord.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

using ReplyDate = std::chrono::system_clock::time_point;

/// How many events of one kind happened since launch, and the latest.
template <class E>
struct EventCounter {
    std::uint64_t count = 0;
    std::optional<E> last;  // absent while none has happened

    static JSONResult<EventCounter> fromJSON(const JSONValue& json) {
        KeyedReader in(json);
        EventCounter c;
        in.required("count", c.count);
        in.optional("last", c.last);
        return in.finish(std::move(c));
    }
    JSONValue toJSON() const {
        KeyedWriter out;
        out.put("count", count);
        out.put("last", last);
        return std::move(out).take();
    }
    friend bool operator==(const EventCounter&, const EventCounter&) = default;
};

/// The desktop shown on a display changed.
struct SpaceSwitchEvent {
    std::string displayUUID;
    std::optional<std::uint64_t> fromSpaceID;  // absent when no earlier desktop was noted
    std::uint64_t toSpaceID = 0;
    ReplyDate at;

    static JSONResult<SpaceSwitchEvent> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const SpaceSwitchEvent&, const SpaceSwitchEvent&) = default;
};

/// The window manager took a new window under management.
struct WindowAdoptedEvent {
    std::uint32_t windowID = 0;
    std::string app;  // the application's localized name; "Window" when it has none
    std::string displayUUID;
    std::uint64_t spaceID = 0;
    std::int64_t index = 0;  // 1-based insertion position in the canvas's window order
    ReplyDate at;

    static JSONResult<WindowAdoptedEvent> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const WindowAdoptedEvent&, const WindowAdoptedEvent&) = default;
};

struct EventsReply {
    ReplyDate launchedAt;
    EventCounter<SpaceSwitchEvent> spaceSwitch;
    EventCounter<WindowAdoptedEvent> windowAdopted;

    static JSONResult<EventsReply> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const EventsReply&, const EventsReply&) = default;
};

}  // namespace kestrune
