/*
 * Converts a group identifier to and from a JSON object whose one required key, "raw", holds the
 * identifier's text as it is.
 */
#include "KestruneRules/Groups/GroupID.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

JSONResult<GroupID> GroupID::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    GroupID id;
    in.required("raw", id.raw);
    return in.finish(std::move(id));
}

JSONValue GroupID::toJSON() const {
    KeyedWriter out;
    out.put("raw", raw);
    return std::move(out).take();
}

}  // namespace kestrune
