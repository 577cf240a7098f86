/*
 * Converts the layout checkpoint and its nested records to and from JSON, and restores a
 * checkpoint from stored text. Reading and writing are paired by hand: each record names the same
 * keys in both directions, so a field added or renamed on one side must change on the other as
 * well. The nested records are reached through the fields of the outer ones, from checkpoint to
 * canvas to desktop and windows. Restoring sits on top and replaces a record that does not decode,
 * or does not suit the session, with a fresh checkpoint.
 */
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

namespace kestrune {

// The strip axis is stored as its raw text; anything else fails the record.
template <>
struct JSONCoding<Axis> {
    // This specialization has to stand before the canvas code that reads and writes an axis,
    // because C++ does not allow specializing a template after its first implicit use. The match
    // is exact, so "Horizontal" with a capital is refused.
    static JSONResult<Axis> decode(const JSONValue& json) {
        auto text = jsoncoding::decodeString(json);
        if (!text) return std::move(text).error();
        if (*text == "horizontal") return Axis(Axis::horizontal);
        if (*text == "vertical") return Axis(Axis::vertical);
        return JSONError::dataCorrupted("expected \"horizontal\" or \"vertical\"");
    }
    // These two texts must stay the ones the decoder accepts, or a written canvas could not be
    // read back.
    static JSONValue encode(Axis axis) { return axis.isHorizontal() ? "horizontal" : "vertical"; }
};

JSONResult<LayoutRecovery::Desktop> LayoutRecovery::Desktop::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Desktop d;
    in.required("display", d.display);
    in.required("uuid", d.uuid);
    in.required("index", d.index);
    in.required("id", d.id);
    // The single reads above are not checked one by one; the outcome of the whole record is taken
    // from this call.
    return in.finish(std::move(d));
}

JSONValue LayoutRecovery::Desktop::toJSON() const {
    KeyedWriter out;
    out.put("display", display);
    out.put("uuid", uuid);
    out.put("index", index);
    out.put("id", id);
    return std::move(out).take();
}

JSONResult<LayoutRecovery::Window> LayoutRecovery::Window::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Window w;
    in.required("id", w.id);
    in.required("pid", w.pid);
    in.required("process", w.process);
    in.required("reference", w.reference);
    // Bundle, saved width and float frame are read as optional, unlike the other fields, since a
    // window can be without them. Turning one into a required field would refuse records that lack
    // it.
    in.optional("bundle", w.bundle);
    in.required("width", w.width);
    in.optional("savedWidth", w.savedWidth);
    in.required("floating", w.floating);
    in.required("autoStretched", w.autoStretched);
    in.optional("floatFrame", w.floatFrame);
    return in.finish(std::move(w));
}

JSONValue LayoutRecovery::Window::toJSON() const {
    KeyedWriter out;
    out.put("id", id);
    out.put("pid", pid);
    out.put("process", process);
    out.put("reference", reference);
    out.put("bundle", bundle);
    out.put("width", width);
    out.put("savedWidth", savedWidth);
    out.put("floating", floating);
    out.put("autoStretched", autoStretched);
    out.put("floatFrame", floatFrame);
    return std::move(out).take();
}

JSONResult<LayoutRecovery::Canvas> LayoutRecovery::Canvas::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Canvas c;
    in.required("desktop", c.desktop);
    in.required("windows", c.windows);
    in.required("board", c.board);
    in.required("lanesEnabled", c.lanesEnabled);
    in.required("laneSavedHeight", c.laneSavedHeight);
    in.required("laneSelected", c.laneSelected);
    in.required("stackWidth", c.stackWidth);
    in.required("stackSavedFraction", c.stackSavedFraction);
    in.required("stackSelected", c.stackSelected);
    in.required("groups", c.groups);
    in.required("scrollOffset", c.scrollOffset);
    in.required("verticalOffset", c.verticalOffset);
    in.required("selected", c.selected);
    // The active lane is the one optional field of a canvas, because a canvas without lanes has
    // none to name.
    in.optional("activeLane", c.activeLane);
    in.required("axis", c.axis);
    return in.finish(std::move(c));
}

JSONValue LayoutRecovery::Canvas::toJSON() const {
    KeyedWriter out;
    out.put("desktop", desktop);
    out.put("windows", windows);
    out.put("board", board);
    out.put("lanesEnabled", lanesEnabled);
    out.put("laneSavedHeight", laneSavedHeight);
    out.put("laneSelected", laneSelected);
    out.put("stackWidth", stackWidth);
    out.put("stackSavedFraction", stackSavedFraction);
    out.put("stackSelected", stackSelected);
    out.put("groups", groups);
    out.put("scrollOffset", scrollOffset);
    out.put("verticalOffset", verticalOffset);
    out.put("selected", selected);
    out.put("activeLane", activeLane);
    out.put("axis", axis);
    return std::move(out).take();
}

JSONResult<LayoutRecovery::Checkpoint> LayoutRecovery::Checkpoint::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Checkpoint c;
    in.required("epoch", c.epoch);
    // The canvases are read into the plain value map and then handed to the stamped map. The
    // writer does the reverse through values(), so the stamps themselves are not part of the
    // record.
    StampedMap<std::string, Canvas>::Values canvases;
    in.required("canvases", canvases);
    c.canvases = std::move(canvases);
    in.required("current", c.current);
    in.required("frozen", c.frozen);
    in.required("frozenCurrent", c.frozenCurrent);
    in.required("pendingWindows", c.pendingWindows);
    in.required("frozenWindows", c.frozenWindows);
    in.required("generation", c.generation);
    return in.finish(std::move(c));
}

JSONValue LayoutRecovery::Checkpoint::toJSON() const {
    KeyedWriter out;
    out.put("epoch", epoch);
    out.put("canvases", canvases.values());
    out.put("current", current);
    out.put("frozen", frozen);
    out.put("frozenCurrent", frozenCurrent);
    out.put("pendingWindows", pendingWindows);
    out.put("frozenWindows", frozenWindows);
    out.put("generation", generation);
    return std::move(out).take();
}

LayoutRecovery::Checkpoint LayoutRecovery::Checkpoint::restored(std::optional<std::string_view> stored,
                                                                std::string_view session) {
    if (stored) {
        auto decoded = decodeRecord<Checkpoint>(*stored);
        // Any answer other than true leads to the fresh checkpoint below, as absent or undecodable
        // text does. The caller is not told which case applied. The decoded checkpoint is moved
        // out instead of copied.
        if (decoded && decoded->usable(session) == true) return std::move(*decoded);
    }
    return Checkpoint(std::string(session));
}

}  // namespace kestrune
