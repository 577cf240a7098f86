/*
 * Converts a stack identifier to and from a JSON object whose member raw holds the text, with no
 * check on its content.
 */
#include "KestruneRules/Stack/StackID.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

JSONResult<StackID> StackID::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    StackID id;
    in.required("raw", id.raw);
    return in.finish(std::move(id));
}

JSONValue StackID::toJSON() const {
    KeyedWriter out;
    out.put("raw", raw);
    return std::move(out).take();
}

}  // namespace kestrune
