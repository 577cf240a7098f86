/*
 * Converts snoozed windows and their list to and from JSON, with the array held under "snoozes" in
 * an object. Array order is the order of the vector; nothing is sorted here.
 */
#include "KestruneControl/Wire/SnoozeInfo.hpp"

namespace kestrune {

JSONResult<SnoozeInfo> SnoozeInfo::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    SnoozeInfo r;
    in.required("windowID", r.windowID);
    in.optional("app", r.app);
    in.optional("title", r.title);
    // Held as sys_seconds, so the decoded time has no fraction of a second.
    in.required("deadline", r.deadline);
    // Kept as text, so an unfamiliar phase is passed on to the caller.
    in.required("phase", r.phase);
    in.required("quiet", r.quiet);
    in.optional("deferred", r.deferred);
    return in.finish(std::move(r));
}

JSONValue SnoozeInfo::toJSON() const {
    KeyedWriter out;
    out.put("windowID", windowID);
    out.put("app", app);
    out.put("title", title);
    out.put("deadline", deadline);
    out.put("phase", phase);
    out.put("quiet", quiet);
    out.put("deferred", deferred);
    return std::move(out).take();
}

JSONResult<SnoozeList> SnoozeList::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    SnoozeList r;
    in.required("snoozes", r.snoozes);
    return in.finish(std::move(r));
}

JSONValue SnoozeList::toJSON() const {
    KeyedWriter out;
    out.put("snoozes", snoozes);
    return std::move(out).take();
}

}  // namespace kestrune
