/*
 * Judges, moves and serializes remembered window layouts. Age is measured from updatedAt against
 * the caller's clock, and the same freshness test serves both plain reuse and the choice of which
 * layout survives a rekey. The record map belongs to the caller, and rekeyMembership alone changes
 * it.
 */
#include "KestruneRules/Admission/WindowStateRecord.hpp"

namespace kestrune {

namespace {

// Strict bound: with a ttl of 60, a record aged 59 is fresh and one aged 60 is not.
bool fresh(const WindowStateRecord& record, double now, double ttl) { return now - record.updatedAt < ttl; }

}  // namespace

bool WindowStateRecord::isUsable(std::optional<std::string_view> forBundleID, double now, double ttl) const {
    return fresh(*this, now, ttl) && bundleID == forBundleID.value_or("");
}

std::vector<std::uint32_t> WindowStateRecord::deletedMemberships(
    const std::map<std::uint32_t, WindowStateRecord>& records, const std::set<std::string>& keeping) {
    // Ids are collected rather than records changed; the map's key order gives the ascending
    // result.
    std::vector<std::uint32_t> gone;
    for (const auto& [id, record] : records)
        if (record.smartStripID && !keeping.contains(*record.smartStripID)) gone.push_back(id);
    return gone;
}

bool WindowStateRecord::rekeyMembership(std::uint32_t from, std::uint32_t to,
                                        std::map<std::uint32_t, WindowStateRecord>& records, double now,
                                        double ttl) {
    // Moving a membership onto the same window would only clear it.
    if (from == to) return false;
    const auto source = records.find(from);
    if (source == records.end() || !source->second.smartStripID) return false;

    // A copy, because the source is read again below and keeps its own record. Its updatedAt
    // travels along and is not renewed to now.
    WindowStateRecord moved = source->second;
    if (const auto target = records.find(to);
        target != records.end() && fresh(target->second, now, ttl) && target->second.bundleID == moved.bundleID) {
        // A fresh target record of the same application keeps its own layout and takes only the
        // membership; otherwise the source's whole layout replaces it.
        moved = target->second;
    }
    moved.smartStripID = source->second.smartStripID;
    records.insert_or_assign(to, std::move(moved));
    // Cleared last, once the membership has been copied, so that one strip membership does not end
    // up on both windows.
    records.at(from).smartStripID.reset();
    return true;
}

// Keys must stay spelled as in toJSON, or records saved by an earlier run would no longer load.
JSONResult<WindowStateRecord> WindowStateRecord::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    WindowStateRecord r;
    in.required("width", r.width);
    in.optional("savedWidth", r.savedWidth);
    in.required("isFloating", r.isFloating);
    in.required("autoStretched", r.autoStretched);
    in.required("bundleID", r.bundleID);
    in.required("updatedAt", r.updatedAt);
    in.optional("seeded", r.seeded);
    in.optional("canvas", r.canvas);
    in.optional("stripIndex", r.stripIndex);
    in.optional("lane", r.lane);
    in.optional("laneIndex", r.laneIndex);
    in.optional("group", r.group);
    in.optional("smartStripID", r.smartStripID);
    return in.finish(std::move(r));
}

JSONValue WindowStateRecord::toJSON() const {
    KeyedWriter out;
    out.put("width", width);
    out.put("savedWidth", savedWidth);
    out.put("isFloating", isFloating);
    out.put("autoStretched", autoStretched);
    out.put("bundleID", bundleID);
    out.put("updatedAt", updatedAt);
    out.put("seeded", seeded);
    out.put("canvas", canvas);
    out.put("stripIndex", stripIndex);
    out.put("lane", lane);
    out.put("laneIndex", laneIndex);
    out.put("group", group);
    out.put("smartStripID", smartStripID);
    return std::move(out).take();
}

}  // namespace kestrune
