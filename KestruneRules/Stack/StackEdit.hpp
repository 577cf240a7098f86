#pragma once

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Lanes/LaneDirection.hpp"
#include "KestruneRules/Stack/StackID.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace kestrune {

/// Editing rules for the columns of a strip. A column is a list of window
/// numbers from top to bottom; a column of two or more windows is a stack.
/// Where an operation searches for a window it takes the first column, and the
/// first position in it, that holds the window. An absent result means the
/// request changes nothing or cannot be carried out.
struct StackEdit {
    using Column = std::vector<uint32_t>;
    using Columns = std::vector<Column>;
    /// Window number to the stack it belongs to; no entry means no stack.
    using StackMap = std::map<uint32_t, StackID>;

    enum class Side { left, right };

    /// The step stays in the stack column and lands on `window`.
    struct Within {
        uint32_t window = 0;
        friend bool operator==(const Within&, const Within&) = default;
    };
    /// The step leaves the column; the caller moves to the neighbouring lane.
    struct Cross {
        friend bool operator==(const Cross&, const Cross&) = default;
    };
    using Step = std::variant<Within, Cross>;

    struct HeightAnswer {
        double asked = 0;
        double got = 0;
        friend bool operator==(const HeightAnswer&, const HeightAnswer&) = default;
    };
    struct SizeAnswer {
        Size asked;
        Size got;
        friend bool operator==(const SizeAnswer&, const SizeAnswer&) = default;
    };

    /// Cuts a strip order into columns: only consecutive members of one stack share a column.
    static Columns columns(const std::vector<uint32_t>& order, const StackMap& stackOf);
    /// The order with each stack's members brought together at its first member.
    static std::vector<uint32_t> contiguous(const std::vector<uint32_t>& order, const StackMap& stackOf);

    static std::optional<Columns> unstack(uint32_t window, const Columns& columns);
    static std::optional<Columns> stack(uint32_t window, Side toward, const Columns& columns);
    static std::optional<Columns> stackOnto(uint32_t window, uint32_t target, bool above, const Columns& columns);
    static std::optional<Columns> drop(uint32_t window, uint32_t target, bool above, bool fits, const Columns& columns);
    static std::optional<Columns> group(const std::set<uint32_t>& windows, const Columns& columns);
    static std::optional<Columns> moveWithin(uint32_t window, LaneDirection direction, const Columns& columns);
    static Step step(uint32_t from, LaneDirection direction, const Columns& columns);
    /// Keeps the first `keeping` windows (clamped to 1 through the size) as one
    /// column and gives every other window a column of its own.
    static Columns spilling(const Column& column, int64_t keeping);

    /// Rebuilds the stack map after an edit. `elsewhere` counts, per stack, the
    /// members that live outside these columns; `newID` is called once per
    /// stack column that keeps none of its former identifiers.
    static StackMap assign(const Columns& columns, const StackMap& previous, const std::map<StackID, int64_t>& elsewhere,
                           const std::function<StackID()>& newID);

    /// Puts stack members that were temporarily out of the strip back into
    /// their stack, in their previous relative order.
    static Columns includingRetainedMembers(const Columns& columns, const StackMap& previous,
                                            const std::vector<uint32_t>& retained,
                                            const std::vector<uint32_t>& previousOrder,
                                            std::optional<uint32_t> joining, bool grouping);

    /// Whether an observed frame is the application's own answer to our last
    /// frame write (rather than a user's resize).
    static bool isAppAnswer(const Rect& observed, const std::optional<Rect>& lastWritten,
                            const std::optional<HeightAnswer>& real, bool buttonHeld, bool nativeEdge);
    static bool isSizeAnswer(const Rect& observed, const std::optional<Rect>& lastWritten,
                             const std::optional<SizeAnswer>& answer, bool buttonHeld, bool nativeEdge);
};

}  // namespace kestrune
