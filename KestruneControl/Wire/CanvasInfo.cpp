/*
 * Converts canvas and lane records to and from JSON, one fromJSON and toJSON pair per type.
 * Reading fills a default-constructed record key by key and hands it to the reader's finish, which
 * yields the result; writing puts the same keys in the same order. The key strings are repeated in
 * both directions, so a renamed or added key has to change in both methods of its type.
 */
#include "KestruneControl/Wire/CanvasInfo.hpp"

namespace kestrune {

// A key is read with optional exactly when its member is a std::optional; a new member should keep
// that pairing, since the other members have no state for "not given".
JSONResult<LaneInfo> LaneInfo::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    LaneInfo r;
    in.required("id", r.id);
    in.required("name", r.name);
    in.required("index", r.index);
    in.required("scrollOffset", r.scrollOffset);
    in.optional("selectedWindowID", r.selectedWindowID);
    in.required("windowIDs", r.windowIDs);
    in.required("band", r.band);
    in.optional("heightFraction", r.heightFraction);
    in.optional("effectiveHeight", r.effectiveHeight);
    in.optional("centeringOverride", r.centeringOverride);
    in.optional("effectiveCentering", r.effectiveCentering);
    // The record is moved out only here, after the last read, because the reads above write
    // straight into its members.
    return in.finish(std::move(r));
}

JSONValue LaneInfo::toJSON() const {
    KeyedWriter out;
    out.put("id", id);
    out.put("name", name);
    out.put("index", index);
    out.put("scrollOffset", scrollOffset);
    out.put("selectedWindowID", selectedWindowID);
    out.put("windowIDs", windowIDs);
    out.put("band", band);
    out.put("heightFraction", heightFraction);
    out.put("effectiveHeight", effectiveHeight);
    out.put("centeringOverride", centeringOverride);
    out.put("effectiveCentering", effectiveCentering);
    // take is called on an rvalue, so the writer is given up here and every put has to come before
    // this line.
    return std::move(out).take();
}

JSONResult<CanvasInfo> CanvasInfo::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    CanvasInfo r;
    in.required("displayUUID", r.displayUUID);
    in.required("spaceID", r.spaceID);
    in.required("axis", r.axis);
    in.required("scrollOffset", r.scrollOffset);
    in.required("isCurrentSpace", r.isCurrentSpace);
    in.required("windows", r.windows);
    in.required("floats", r.floats);
    // Read as optional, so a canvas can come without lanes; windows and floats are required.
    in.optional("lanes", r.lanes);
    in.optional("activeLaneID", r.activeLaneID);
    in.optional("verticalOffset", r.verticalOffset);
    return in.finish(std::move(r));
}

JSONValue CanvasInfo::toJSON() const {
    KeyedWriter out;
    out.put("displayUUID", displayUUID);
    out.put("spaceID", spaceID);
    out.put("axis", axis);
    out.put("scrollOffset", scrollOffset);
    out.put("isCurrentSpace", isCurrentSpace);
    out.put("windows", windows);
    out.put("floats", floats);
    out.put("lanes", lanes);
    out.put("activeLaneID", activeLaneID);
    out.put("verticalOffset", verticalOffset);
    return std::move(out).take();
}

// The list is an object with the single key "canvases", not a bare array, so further keys can
// stand beside it.
JSONResult<CanvasList> CanvasList::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    CanvasList r;
    in.required("canvases", r.canvases);
    return in.finish(std::move(r));
}

JSONValue CanvasList::toJSON() const {
    KeyedWriter out;
    out.put("canvases", canvases);
    return std::move(out).take();
}

}  // namespace kestrune
