/*
 * Lists, for each Smart Strips record, the JSON key that belongs to each member. A visitor is
 * called once per pair, so one list can serve both encoding and decoding, and the two cannot drift
 * apart.
 */
#pragma once

// Keyed JSON coding of the Smart Strips records (encodeKeyed / decodeKeyed),
// members in this order.

#include "KestruneControl/Config/KeyedFieldCoding.hpp"
#include "KestruneControl/SmartStrips/SmartStripEntry.hpp"
#include "KestruneControl/SmartStrips/SmartStripMatchRow.hpp"
#include "KestruneControl/SmartStrips/SmartStripRouteEntry.hpp"

namespace kestrune {

template <>
struct KeyedFields<SmartStripMatchRow> {
    // R is deduced, so it can be a const record to read from or a mutable one to fill.
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("bundle-id", r.bundleID);
        field("title-contains", r.titleContains);
        field("title-regex", r.titleRegex);
        field("document-folder", r.documentFolder);
        field("unknown", r.unknown);
    }
};

template <>
struct KeyedFields<SmartStripRouteEntry> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("strip", r.strip);
        field("enabled", r.enabled);
        field("match", r.match);
        field("unknown", r.unknown);
    }
};

template <>
struct KeyedFields<SmartStripEntry> {
    template <class R, class V>
    static void visit(R& r, V& field) {
        field("id", r.id);
        field("name", r.name);
        field("icon", r.icon);
        field("pinned", r.pinned);
        field("unknown", r.unknown);
        // Comes after "unknown" because the order of these calls is the member order; moving it
        // would reorder the output.
        field("return-position", r.returnPosition);
    }
};

}  // namespace kestrune
