/*
 * Replaces non-finite numbers throughout a checkpoint record, working from the canvas down through
 * lanes and stacks. Required numbers fall back to the matching entry of the previous record and
 * then to 0, while optional ones become absent. Each function takes its record by value and
 * returns the repaired copy, and the previous record is only read.
 */
#include "KestruneRules/Recovery/CheckpointFinite.hpp"

namespace kestrune::checkpointfinite {

namespace {

// The fallback is checked too, since the previous record may itself hold a NaN or infinity.
double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : (std::isfinite(fallback) ? fallback : 0);
}

// Returns a pointer into the given vector, or null without a match; with duplicate ids the first
// one wins.
template <class Item, class Key>
const Item* firstWith(const std::vector<Item>& items, const Key& key) {
    for (const Item& item : items) {
        if (item.id == key) return &item;
    }
    return nullptr;
}

LaneBoardRecord::Stack stack(LaneBoardRecord::Stack stack, const LaneBoardRecord::Stack* previous) {
    stack.scrollOffset = finiteOr(stack.scrollOffset, previous ? previous->scrollOffset : 0);
    // A bad share becomes absent in place, so the list keeps its length and the other shares their
    // positions.
    for (auto& share : stack.fractions) share = orAbsent(share);
    return stack;
}

// Keys are kept even when their value is bad. A key holding NaN takes 320 if the previous map has
// 320 for it, and 0 if that map or key is missing.
void finiteValues(std::map<std::string, double>& values, const std::map<std::string, double>* previous) {
    for (auto& [key, value] : values) {
        if (std::isfinite(value)) continue;
        double fallback = 0;
        if (previous) {
            if (auto it = previous->find(key); it != previous->end()) fallback = it->second;
        }
        value = finiteOr(value, fallback);
    }
}

}  // namespace

LayoutRecovery::Window window(LayoutRecovery::Window window, const LayoutRecovery::Window* previous) {
    window.width = finiteOr(window.width, previous ? previous->width : 0);
    window.savedWidth = orAbsent(window.savedWidth);
    window.floatFrame = orAbsent(window.floatFrame);
    return window;
}

LaneBoardRecord::Lane lane(LaneBoardRecord::Lane lane, const LaneBoardRecord::Lane* previous) {
    lane.scrollOffset = finiteOr(lane.scrollOffset, previous ? previous->scrollOffset : 0);
    lane.heightFraction = orAbsent(lane.heightFraction);
    if (lane.stacks) {
        for (auto& s : *lane.stacks) {
            // Looked up before the move on the next line, while the id is still intact. The
            // pointer refers to the previous lane, so overwriting this stack does not disturb it.
            const LaneBoardRecord::Stack* before =
                previous && previous->stacks ? firstWith(*previous->stacks, s.id) : nullptr;
            s = stack(std::move(s), before);
        }
    }
    return lane;
}

LayoutRecovery::Canvas canvas(LayoutRecovery::Canvas canvas, const LayoutRecovery::Canvas* previous) {
    // In place: a record moved out and back per window costs more than the checks.
    for (auto& w : canvas.windows) {
        // Only a width that is not finite takes the previous record's.
        const LayoutRecovery::Window* before =
            previous && !std::isfinite(w.width) ? firstWith(previous->windows, w.id) : nullptr;
        // A null match is harmless for a finite width, because finiteOr then ignores the fallback.
        w.width = finiteOr(w.width, before ? before->width : 0);
        w.savedWidth = orAbsent(w.savedWidth);
        w.floatFrame = orAbsent(w.floatFrame);
    }
    for (auto& l : canvas.board.lanes) {
        // A lane new since the previous record has no match, so its required numbers, and those of
        // its stacks, fall back to 0.
        const LaneBoardRecord::Lane* before = previous ? firstWith(previous->board.lanes, l.id) : nullptr;
        l = lane(std::move(l), before);
    }
    finiteValues(canvas.laneSavedHeight, previous ? &previous->laneSavedHeight : nullptr);
    finiteValues(canvas.stackWidth, previous ? &previous->stackWidth : nullptr);
    // The entry stays in the map with an absent share; there is no fallback to the previous record
    // here.
    for (auto& [id, share] : canvas.stackSavedFraction) share = orAbsent(share);
    canvas.scrollOffset = finiteOr(canvas.scrollOffset, previous ? previous->scrollOffset : 0);
    canvas.verticalOffset = finiteOr(canvas.verticalOffset, previous ? previous->verticalOffset : 0);
    return canvas;
}

}  // namespace kestrune::checkpointfinite
