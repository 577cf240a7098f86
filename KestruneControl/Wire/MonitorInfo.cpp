/*
 * Converts displays and the list that holds them to and from JSON. MonitorList wraps its array in
 * an object under "monitors", and both types use the same keys for reading and writing, so a
 * renamed key must change in both directions.
 */
#include "KestruneControl/Wire/MonitorInfo.hpp"

namespace kestrune {

JSONResult<MonitorInfo> MonitorInfo::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    MonitorInfo r;
    in.required("index", r.index);
    in.required("displayUUID", r.displayUUID);
    in.required("name", r.name);
    in.required("frame", r.frame);
    in.required("visibleFrame", r.visibleFrame);
    // Taken as any text; a value other than the two documented ones is not rejected here.
    in.required("axis", r.axis);
    in.required("isMain", r.isMain);
    in.required("currentSpaceID", r.currentSpaceID);
    in.optional("stripFrame", r.stripFrame);
    return in.finish(std::move(r));
}

JSONValue MonitorInfo::toJSON() const {
    KeyedWriter out;
    out.put("index", index);
    out.put("displayUUID", displayUUID);
    out.put("name", name);
    out.put("frame", frame);
    out.put("visibleFrame", visibleFrame);
    out.put("axis", axis);
    out.put("isMain", isMain);
    // Written even when it is 0, since fromJSON requires the key.
    out.put("currentSpaceID", currentSpaceID);
    out.put("stripFrame", stripFrame);
    return std::move(out).take();
}

JSONResult<MonitorList> MonitorList::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    MonitorList r;
    in.required("monitors", r.monitors);
    return in.finish(std::move(r));
}

JSONValue MonitorList::toJSON() const {
    KeyedWriter out;
    out.put("monitors", monitors);
    return std::move(out).take();
}

}  // namespace kestrune
