/*
 * Builds small, predictable recovery records for the checkpoint tests and prints lanes and stacks
 * readably when an assertion fails. The builders nest: a desktop goes into a canvas, window
 * records are derived from bare ids, and finished canvases are filed in a checkpoint. Everything
 * is returned by value, so a test adjusts fields first and hands the canvas over last. The PrintTo
 * overloads sit in kestrune rather than in fixtures because GoogleTest finds them through
 * argument-dependent lookup.
 */
#pragma once

#include <initializer_list>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "KestruneRules/Recovery/LayoutRecovery.hpp"

namespace kestrune::fixtures {

using Canvas = LayoutRecovery::Canvas;
using Checkpoint = LayoutRecovery::Checkpoint;
using Desktop = LayoutRecovery::Desktop;
using Window = LayoutRecovery::Window;
using Lane = LaneBoardRecord::Lane;
using Stack = LaneBoardRecord::Stack;
using IDs = std::vector<uint32_t>;

inline Desktop desktop(std::string display, std::string uuid, int64_t index = 0, uint64_t id = 1) {
    return Desktop{std::move(display), std::move(uuid), index, id};
}

// Pid, stamp and reference all follow from the id, so window(7) has pid 107 and identity checks
// can be written out by hand.
inline Window window(uint32_t id, double width = 500) {
    Window w;
    w.id = id;
    w.pid = static_cast<int32_t>(100 + id);
    w.process = ProcessStamp{1'700'000'000, id};
    w.reference = {0x01, static_cast<uint8_t>(id)};
    w.width = width;
    return w;
}

// The uuid comes first here but second in desktop(); both are strings, so swapping them still
// compiles.
inline Canvas canvas(const std::string& uuid, std::initializer_list<uint32_t> ids, const std::string& display = "D") {
    Canvas c(desktop(display, uuid), Axis::horizontal);
    for (uint32_t id : ids) c.windows.push_back(window(id));
    return c;
}

inline Lane lane(std::string id, IDs windows, std::vector<std::optional<std::string>> bundles = {}) {
    Lane l;
    l.id = std::move(id);
    l.windowIDs = std::move(windows);
    l.bundleIDs = std::move(bundles);
    return l;
}

inline Stack stack(std::string id, IDs windows, std::vector<std::optional<double>> fractions = {}) {
    Stack s;
    s.id = std::move(id);
    s.windowIDs = std::move(windows);
    s.fractions = std::move(fractions);
    return s;
}

/// A checkpoint of session "s" holding the canvases under their desktop keys.
inline Checkpoint holding(std::initializer_list<Canvas> saved) {
    Checkpoint cp("s");
    // emplace keeps the first canvas if two share a key.
    for (const Canvas& c : saved) cp.canvases.emplace(c.desktop.key(), c);
    return cp;
}

inline IDs windowIDs(const Canvas& c) {
    IDs ids;
    for (const auto& w : c.windows) ids.push_back(w.id);
    return ids;
}

}  // namespace kestrune::fixtures

namespace kestrune {

// Readable failure messages for lanes and stacks.
inline void PrintTo(const LaneBoardRecord::Stack& s, std::ostream* os) {
    *os << "stack " << s.id << " [";
    for (uint32_t id : s.windowIDs) *os << id << " ";
    *os << "] fractions [";
    for (const auto& f : s.fractions) *os << (f ? std::to_string(*f) : "-") << " ";
    *os << "] scroll " << s.scrollOffset;
}

inline void PrintTo(const LaneBoardRecord::Lane& l, std::ostream* os) {
    *os << "\n  lane " << l.id << " [";
    for (uint32_t id : l.windowIDs) *os << id << " ";
    *os << "] bundles [";
    for (const auto& b : l.bundleIDs) *os << (b ? *b : "-") << " ";
    *os << "]";
    // An absent stack list prints "no stacks" while an empty one prints nothing, which keeps the
    // two apart in a failure message.
    if (l.stacks) {
        for (const auto& s : *l.stacks) {
            *os << " ";
            PrintTo(s, os);
        }
    } else {
        *os << " no stacks";
    }
}

}  // namespace kestrune
