/*
 * Converts the events reply and its two kinds of event to and from JSON. EventsReply holds one
 * EventCounter per kind, whose coding is in the header because it is a template, and each counter
 * carries the latest event under "last". Reader and writer name the same keys, so they have to
 * change together.
 */
#include "KestruneControl/Replies/EventsReply.hpp"

namespace kestrune {

JSONResult<SpaceSwitchEvent> SpaceSwitchEvent::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    SpaceSwitchEvent e;
    in.required("displayUUID", e.displayUUID);
    // Optional because the first switch noted on a display has no earlier desktop; the other
    // members must be present.
    in.optional("fromSpaceID", e.fromSpaceID);
    in.required("toSpaceID", e.toSpaceID);
    in.required("at", e.at);
    // The reads above are not checked one by one; finish makes the result, so it has to come last.
    return in.finish(std::move(e));
}

JSONValue SpaceSwitchEvent::toJSON() const {
    KeyedWriter out;
    out.put("displayUUID", displayUUID);
    out.put("fromSpaceID", fromSpaceID);
    out.put("toSpaceID", toSpaceID);
    out.put("at", at);
    return std::move(out).take();
}

JSONResult<WindowAdoptedEvent> WindowAdoptedEvent::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    WindowAdoptedEvent e;
    in.required("windowID", e.windowID);
    in.required("app", e.app);
    in.required("displayUUID", e.displayUUID);
    in.required("spaceID", e.spaceID);
    in.required("index", e.index);
    in.required("at", e.at);
    return in.finish(std::move(e));
}

JSONValue WindowAdoptedEvent::toJSON() const {
    KeyedWriter out;
    out.put("windowID", windowID);
    out.put("app", app);
    out.put("displayUUID", displayUUID);
    out.put("spaceID", spaceID);
    out.put("index", index);
    out.put("at", at);
    return std::move(out).take();
}

JSONResult<EventsReply> EventsReply::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    EventsReply r;
    // Both counters are required even when nothing has happened: such a counter has count 0 and no
    // last event.
    in.required("launchedAt", r.launchedAt);
    in.required("spaceSwitch", r.spaceSwitch);
    in.required("windowAdopted", r.windowAdopted);
    return in.finish(std::move(r));
}

JSONValue EventsReply::toJSON() const {
    KeyedWriter out;
    out.put("launchedAt", launchedAt);
    out.put("spaceSwitch", spaceSwitch);
    out.put("windowAdopted", windowAdopted);
    return std::move(out).take();
}

}  // namespace kestrune
