/*
 * Codes a lane identifier as an object with one required key, so bare text is not accepted here.
 */
#include "KestruneRules/Lanes/LaneID.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

JSONResult<LaneID> LaneID::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    LaneID id;
    in.required("raw", id.raw);
    return in.finish(std::move(id));
}

JSONValue LaneID::toJSON() const {
    KeyedWriter out;
    out.put("raw", raw);
    return std::move(out).take();
}

}  // namespace kestrune
