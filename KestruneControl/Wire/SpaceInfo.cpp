/*
 * Converts desktops and their list to and from JSON, the array sitting under "spaces" in an
 * object. Reading and writing treat name differently from the other fields, which are all
 * required.
 */
#include "KestruneControl/Wire/SpaceInfo.hpp"

namespace kestrune {

JSONResult<SpaceInfo> SpaceInfo::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    SpaceInfo r;
    in.required("spaceID", r.spaceID);
    in.required("displayUUID", r.displayUUID);
    in.required("number", r.number);
    // The round trip relies on optional accepting the null that toJSON writes for an unnamed
    // desktop, as well as a missing key.
    in.optional("name", r.name);
    in.required("isCurrent", r.isCurrent);
    in.required("windowCount", r.windowCount);
    return in.finish(std::move(r));
}

JSONValue SpaceInfo::toJSON() const {
    KeyedWriter out;
    out.put("spaceID", spaceID);
    out.put("displayUUID", displayUUID);
    out.put("number", number);
    out.putOrNull("name", name);  // always written, null when absent
    out.put("isCurrent", isCurrent);
    out.put("windowCount", windowCount);
    return std::move(out).take();
}

JSONResult<SpaceList> SpaceList::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    SpaceList r;
    in.required("spaces", r.spaces);
    return in.finish(std::move(r));
}

JSONValue SpaceList::toJSON() const {
    KeyedWriter out;
    out.put("spaces", spaces);
    return std::move(out).take();
}

}  // namespace kestrune
