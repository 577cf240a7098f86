/*
 * Applies edits to the columns of a strip and judges whether an observed frame is an application's
 * reply to the last frame written. An edit looks up the window, builds changed columns in a new
 * value and returns them, so a refused request leaves the caller's columns as they were. Where the
 * window is taken out first, the target is looked up afterwards, because the removal can shift
 * both columns and positions. Nothing is remembered between calls.
 */
#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>
#include <cmath>

namespace kestrune {

namespace {

using Columns = StackEdit::Columns;
using Column = StackEdit::Column;

// Indexes into the columns that were searched; they no longer hold once a column or window before
// them is removed.
struct Found {
    size_t column;
    size_t position;
};

std::optional<Found> find(uint32_t window, const Columns& columns) {
    for (size_t c = 0; c < columns.size(); ++c) {
        auto it = std::find(columns[c].begin(), columns[c].end(), window);
        if (it != columns[c].end()) return Found{c, static_cast<size_t>(it - columns[c].begin())};
    }
    return std::nullopt;
}

// The pointer leads into the map itself and stays valid only as long as that entry does; null
// means no stack.
const StackID* stackIDOf(uint32_t window, const StackEdit::StackMap& stackOf) {
    auto it = stackOf.find(window);
    return it == stackOf.end() ? nullptr : &it->second;
}

/// Removes the window from every column and drops the columns that became empty.
Columns without(uint32_t window, const Columns& columns) {
    Columns result;
    result.reserve(columns.size());
    for (const Column& column : columns) {
        Column kept;
        kept.reserve(column.size());
        for (uint32_t w : column)
            if (w != window) kept.push_back(w);
        // Only a column emptied by the removal is dropped; one that was empty before stays.
        if (kept.empty() && !column.empty()) continue;
        result.push_back(std::move(kept));
    }
    return result;
}

// A difference of exactly 1 still passes, and a NaN on either side fails.
bool within1(double a, double b) { return std::fabs(a - b) <= 1; }

}  // namespace

StackEdit::Columns StackEdit::columns(const std::vector<uint32_t>& order, const StackMap& stackOf) {
    Columns result;
    // Stack of the window just before, null if it had none, so a window without a stack ends a
    // run. For order 1, 2, 3 with 1 and 3 in one stack and 2 in none, the result is three columns.
    const StackID* previous = nullptr;
    for (uint32_t window : order) {
        const StackID* id = stackIDOf(window, stackOf);
        if (id && previous && *id == *previous && !result.empty())
            result.back().push_back(window);
        else
            result.push_back({window});
        previous = id;
    }
    return result;
}

std::vector<uint32_t> StackEdit::contiguous(const std::vector<uint32_t>& order, const StackMap& stackOf) {
    // Collects the members of each stack first, in strip order, so the whole stack can be placed
    // when its first member comes up. Order 1, 2, 3 with 1 and 3 in one stack becomes 1, 3, 2.
    std::map<StackID, std::vector<uint32_t>> membersOf;
    for (uint32_t window : order)
        if (const StackID* id = stackIDOf(window, stackOf)) membersOf[*id].push_back(window);
    std::vector<uint32_t> result;
    result.reserve(order.size());
    for (uint32_t window : order) {
        const StackID* id = stackIDOf(window, stackOf);
        if (!id) {
            result.push_back(window);
            continue;
        }
        auto members = membersOf.find(*id);
        if (members == membersOf.end()) continue;  // placed already
        result.insert(result.end(), members->second.begin(), members->second.end());
        // Erasing the entry marks the stack as placed; its later members then find nothing and are
        // skipped.
        membersOf.erase(members);
    }
    return result;
}

std::optional<StackEdit::Columns> StackEdit::unstack(uint32_t window, const Columns& columns) {
    auto found = find(window, columns);
    if (!found) return std::nullopt;
    const Column& column = columns[found->column];
    // A window that already has its column to itself has nothing to leave.
    if (std::all_of(column.begin(), column.end(), [&](uint32_t w) { return w == window; })) return std::nullopt;
    Columns result = columns;
    std::erase(result[found->column], window);
    // The new column goes directly to the right: unstacking 1 from a column of 1, 2 gives 2, then
    // 1.
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(found->column) + 1, Column{window});
    return result;
}

std::optional<StackEdit::Columns> StackEdit::stack(uint32_t window, Side toward, const Columns& columns) {
    auto found = find(window, columns);
    if (!found) return std::nullopt;
    size_t i = found->column;
    // Refusing at the strip's ends also keeps i - 1 from wrapping around at 0.
    if (toward == Side::left && i == 0) return std::nullopt;
    if (toward == Side::right && i + 1 >= columns.size()) return std::nullopt;
    size_t neighbour = toward == Side::left ? i - 1 : i + 1;
    Columns result = columns;
    std::erase(result[i], window);
    result[neighbour].push_back(window);
    // Done last, because erasing before the push would shift a right-hand neighbour and make its
    // index wrong.
    if (result[i].empty()) result.erase(result.begin() + static_cast<std::ptrdiff_t>(i));
    return result;
}

std::optional<StackEdit::Columns> StackEdit::stackOnto(uint32_t window, uint32_t target, bool above,
                                                       const Columns& columns) {
    // A window cannot be its own target, since the removal below would take the target away.
    if (window == target || !find(target, columns)) return std::nullopt;
    // The window need not be in the columns yet; if it is, it leaves its old place first. Putting
    // 1 above 3 in a column of 1, 2, 3 finds 3 at position 1 of the shortened column and gives 2,
    // 1, 3.
    Columns result = without(window, columns);
    auto found = find(target, result);
    if (!found) return std::nullopt;
    Column& column = result[found->column];
    size_t at = above ? found->position : found->position + 1;
    column.insert(column.begin() + static_cast<std::ptrdiff_t>(at), window);
    return result;
}

std::optional<StackEdit::Columns> StackEdit::drop(uint32_t window, uint32_t target, bool above, bool fits,
                                                  const Columns& columns) {
    if (fits) return stackOnto(window, target, above, columns);
    if (window == target) return std::nullopt;
    Columns result = without(window, columns);
    auto found = find(target, result);
    if (!found) return std::nullopt;
    // Without room in the stack, the window gets its own column to the right of the target's, and
    // above has no effect.
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(found->column) + 1, Column{window});
    return result;
}

std::optional<StackEdit::Columns> StackEdit::group(const std::set<uint32_t>& windows, const Columns& columns) {
    Column members;
    for (const Column& column : columns)
        for (uint32_t w : column)
            if (windows.contains(w)) members.push_back(w);
    // The sizes differ when a requested window is in no column or occurs twice; the whole request
    // is then refused, as is a group of fewer than two.
    if (members.size() != windows.size() || members.size() <= 1) return std::nullopt;

    Columns result;
    bool placed = false;
    for (const Column& column : columns) {
        Column rest;
        for (uint32_t w : column)
            if (!windows.contains(w)) rest.push_back(w);
        // The group stands where the first column loses a window, ahead of that column's
        // remainder. Grouping 2 and 3 out of columns 1, 2 and 3, 4 gives 2, 3, then 1, then 4.
        if (!placed && rest.size() < column.size()) {
            result.push_back(members);
            placed = true;
        }
        if (!rest.empty()) result.push_back(std::move(rest));
    }
    return result;
}

std::optional<StackEdit::Columns> StackEdit::moveWithin(uint32_t window, LaneDirection direction,
                                                        const Columns& columns) {
    auto found = find(window, columns);
    if (!found) return std::nullopt;
    const Column& column = columns[found->column];
    size_t k = found->position;
    if (column.size() <= 1) return std::nullopt;
    if (direction == LaneDirection::up && k == 0) return std::nullopt;
    if (direction == LaneDirection::down && k + 1 >= column.size()) return std::nullopt;
    size_t other = direction == LaneDirection::up ? k - 1 : k + 1;
    Columns result = columns;
    std::swap(result[found->column][k], result[found->column][other]);
    return result;
}

StackEdit::Step StackEdit::step(uint32_t from, LaneDirection direction, const Columns& columns) {
    auto found = find(from, columns);
    // An unknown window is treated like one at the column's edge.
    if (!found) return Cross{};
    const Column& column = columns[found->column];
    size_t k = found->position;
    if (direction == LaneDirection::up) {
        if (k == 0) return Cross{};
        return Within{column[k - 1]};
    }
    if (k + 1 >= column.size()) return Cross{};
    return Within{column[k + 1]};
}

StackEdit::Columns StackEdit::spilling(const Column& column, int64_t keeping) {
    if (column.empty()) return {};
    // Values below 1 are replaced before the cast, which would turn a negative number into a huge
    // one. Five windows with keeping 2 give columns of 2, 1, 1 and 1 windows.
    size_t keep = keeping < 1 ? 1 : std::min(static_cast<uint64_t>(keeping), static_cast<uint64_t>(column.size()));
    Columns result;
    result.emplace_back(column.begin(), column.begin() + static_cast<std::ptrdiff_t>(keep));
    for (size_t i = keep; i < column.size(); ++i) result.push_back({column[i]});
    return result;
}

bool StackEdit::isAppAnswer(const Rect& observed, const std::optional<Rect>& lastWritten,
                            const std::optional<HeightAnswer>& real, bool buttonHeld, bool nativeEdge) {
    if (buttonHeld || nativeEdge || !lastWritten || !real) return false;
    // Position and width must be as written; only the height may differ, and it must match the
    // height the application gave.
    return within1(observed.minX(), lastWritten->minX()) && within1(observed.minY(), lastWritten->minY()) &&
           within1(observed.width(), lastWritten->width()) && within1(observed.height(), real->got);
}

bool StackEdit::isSizeAnswer(const Rect& observed, const std::optional<Rect>& lastWritten,
                             const std::optional<SizeAnswer>& answer, bool buttonHeld, bool nativeEdge) {
    if (buttonHeld || nativeEdge || !lastWritten || !answer) return false;
    // The answer has to belong to the last write. If 800 by 600 was asked and 800 by 620 came
    // back, an observed 800 by 620 at the written origin passes, but not once the last write was
    // 700 wide.
    if (!within1(lastWritten->width(), answer->asked.width) || !within1(lastWritten->height(), answer->asked.height))
        return false;
    return within1(observed.minX(), lastWritten->minX()) && within1(observed.minY(), lastWritten->minY()) &&
           within1(observed.width(), answer->got.width) && within1(observed.height(), answer->got.height);
}

}  // namespace kestrune
