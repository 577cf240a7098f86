/*
 * Converts a saved board to JSON and back with one reader and one writer per nesting level: the
 * board holds lanes, and a lane may hold stacks. Each reader fills a default-constructed value key
 * by key, and finish then yields either that value or an error. A key is spelled once in the
 * reader and once in the writer, and the two must match or a saved field is lost on the next read.
 */
#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"

namespace kestrune {

JSONResult<LaneBoardRecord::Stack> LaneBoardRecord::Stack::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Stack stack;
    in.required("id", stack.id);
    in.required("windowIDs", stack.windowIDs);
    in.required("fractions", stack.fractions);
    in.required("scrollOffset", stack.scrollOffset);
    // Optional, so a record without this key still reads; the member then stays nullopt, which
    // differs from a stored empty list.
    in.optional("nativeFullscreenWindowIDs", stack.nativeFullscreenWindowIDs);
    return in.finish(std::move(stack));
}

JSONValue LaneBoardRecord::Stack::toJSON() const {
    KeyedWriter out;
    out.put("id", id);
    out.put("windowIDs", windowIDs);
    out.put("fractions", fractions);
    out.put("scrollOffset", scrollOffset);
    out.put("nativeFullscreenWindowIDs", nativeFullscreenWindowIDs);
    // The writer is given up here, so every put has to come before this line.
    return std::move(out).take();
}

JSONResult<LaneBoardRecord::Lane> LaneBoardRecord::Lane::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Lane lane;
    in.required("id", lane.id);
    in.optional("name", lane.name);
    in.optional("nameSource", lane.nameSource);
    in.required("scrollOffset", lane.scrollOffset);
    in.required("windowIDs", lane.windowIDs);
    in.required("bundleIDs", lane.bundleIDs);
    in.optional("heightFraction", lane.heightFraction);
    // A lane without stacks reads as nullopt, a state isBoard treats the same as an empty list.
    in.optional("stacks", lane.stacks);
    in.optional("centeringMode", lane.centeringMode);
    in.optional("smart", lane.smart);
    return in.finish(std::move(lane));
}

JSONValue LaneBoardRecord::Lane::toJSON() const {
    KeyedWriter out;
    out.put("id", id);
    out.put("name", name);
    out.put("nameSource", nameSource);
    out.put("scrollOffset", scrollOffset);
    out.put("windowIDs", windowIDs);
    out.put("bundleIDs", bundleIDs);
    out.put("heightFraction", heightFraction);
    out.put("stacks", stacks);
    out.put("centeringMode", centeringMode);
    out.put("smart", smart);
    return std::move(out).take();
}

JSONResult<LaneBoardRecord> LaneBoardRecord::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    LaneBoardRecord record;
    // An empty list is still a readable record; it is isBoard that answers false for it.
    in.required("lanes", record.lanes);
    return in.finish(std::move(record));
}

JSONValue LaneBoardRecord::toJSON() const {
    KeyedWriter out;
    out.put("lanes", lanes);
    return std::move(out).take();
}

}  // namespace kestrune
