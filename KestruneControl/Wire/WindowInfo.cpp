/*
 * Converts a managed window, and the stack decoration nested in it, to and from JSON. Identity,
 * title, location, focus and floating state and the frame are required; layout, stack and clipping
 * details are optional. An absent optional stays distinct from a zero or false value, so readers
 * should test for presence first.
 */
#include "KestruneControl/Wire/WindowInfo.hpp"

namespace kestrune {

JSONResult<StackChromeInfo> StackChromeInfo::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    StackChromeInfo r;
    in.required("offset", r.offset);
    in.required("backdrop", r.backdrop);
    // track and thumb are read independently, so having one without the other is not rejected.
    in.optional("track", r.track);
    in.optional("thumb", r.thumb);
    return in.finish(std::move(r));
}

JSONValue StackChromeInfo::toJSON() const {
    KeyedWriter out;
    out.put("offset", offset);
    out.put("backdrop", backdrop);
    out.put("track", track);
    out.put("thumb", thumb);
    return std::move(out).take();
}

JSONResult<WindowInfo> WindowInfo::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    WindowInfo r;
    in.required("windowID", r.windowID);
    in.required("app", r.app);
    in.optional("bundleID", r.bundleID);
    in.required("title", r.title);
    in.required("displayUUID", r.displayUUID);
    in.required("spaceID", r.spaceID);
    in.required("isFocused", r.isFocused);
    in.required("isFloating", r.isFloating);
    // Optional because a floating window has no place among the tiled ones; no check ties its
    // absence to isFloating.
    in.optional("index", r.index);
    in.optional("canvasX", r.canvasX);
    in.optional("width", r.width);
    in.required("frame", r.frame);
    in.optional("laneID", r.laneID);
    in.optional("stackID", r.stackID);
    // Counts from 0, so a stack's first window sends 0, which must not be taken for absent.
    in.optional("stackIndex", r.stackIndex);
    in.optional("stackCount", r.stackCount);
    in.optional("visibleFrame", r.visibleFrame);
    in.optional("stackChrome", r.stackChrome);
    in.optional("clipFrame", r.clipFrame);
    // Three states reach the reader: true, false and not reported.
    in.optional("emptyClipPinned", r.emptyClipPinned);
    in.optional("occlusionMuted", r.occlusionMuted);
    return in.finish(std::move(r));
}

// Keys must match those in fromJSON exactly; a new field needs a line in both, and should be
// optional if replies without it must still decode.
JSONValue WindowInfo::toJSON() const {
    KeyedWriter out;
    out.put("windowID", windowID);
    out.put("app", app);
    out.put("bundleID", bundleID);
    out.put("title", title);
    out.put("displayUUID", displayUUID);
    out.put("spaceID", spaceID);
    out.put("isFocused", isFocused);
    out.put("isFloating", isFloating);
    out.put("index", index);
    out.put("canvasX", canvasX);
    out.put("width", width);
    out.put("frame", frame);
    out.put("laneID", laneID);
    out.put("stackID", stackID);
    out.put("stackIndex", stackIndex);
    out.put("stackCount", stackCount);
    out.put("visibleFrame", visibleFrame);
    out.put("stackChrome", stackChrome);
    out.put("clipFrame", clipFrame);
    out.put("emptyClipPinned", emptyClipPinned);
    out.put("occlusionMuted", occlusionMuted);
    return std::move(out).take();
}

}  // namespace kestrune
