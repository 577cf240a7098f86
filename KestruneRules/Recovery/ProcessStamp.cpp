/*
 * Converts a process start time to and from a JSON object; both directions spell the same two
 * keys, so renaming one on one side alone breaks the round trip.
 */
#include "KestruneRules/Recovery/ProcessStamp.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

JSONResult<ProcessStamp> ProcessStamp::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    ProcessStamp stamp;
    in.required("seconds", stamp.seconds);
    in.required("microseconds", stamp.microseconds);
    return in.finish(stamp);
}

JSONValue ProcessStamp::toJSON() const {
    KeyedWriter out;
    out.put("seconds", seconds);
    out.put("microseconds", microseconds);
    return std::move(out).take();
}

}  // namespace kestrune
