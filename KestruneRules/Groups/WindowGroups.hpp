#pragma once

#include "KestruneRules/Groups/GroupID.hpp"
#include "KestruneRules/Stack/StackID.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune {

/// Rules of windows locked together as groups. Membership is a plain map from
/// window number to group, kept by the canvas; a window counts as a live
/// member only while it is present and its group has two or more present
/// members. Every operation is total: bad input gives an absent result or an
/// unchanged value.
struct WindowGroups {
    using GroupMap = std::map<uint32_t, GroupID>;
    using Order = std::vector<uint32_t>;
    using WindowSet = std::set<uint32_t>;
    using Column = std::vector<uint32_t>;
    using Columns = std::vector<Column>;

    struct Location {
        std::string displayUUID;
        uint64_t spaceID = 0;
        /// Raw text of the lane; absent when no lane is named.
        std::optional<std::string> lane;
        friend bool operator==(const Location&, const Location&) = default;
        friend auto operator<=>(const Location&, const Location&) = default;
    };

    struct Boundary {
        GroupID group;
        uint32_t left = 0;
        uint32_t right = 0;
        Location location;
        friend bool operator==(const Boundary&, const Boundary&) = default;
    };

    /// How one tile belongs to a group, as the group chrome sees it.
    struct Member {
        GroupID group;
        uint32_t column = 0;
        /// The next column of the same group; absent for the group's last column.
        std::optional<uint32_t> nextColumn;
        friend bool operator==(const Member&, const Member&) = default;
    };

    struct Split {
        Columns left;
        Columns right;
        friend bool operator==(const Split&, const Split&) = default;
    };

    /// Why a selection cannot be locked as a group.
    enum class Refusal { notOneStrip, tooFewColumns, notAdjacent, partOfGroup, twoGroups, alreadyGrouped, floating };

    /// Lock these windows, in this order; join `joining` when present.
    struct Form {
        Order members;
        std::optional<GroupID> joining;
        friend bool operator==(const Form&, const Form&) = default;
    };
    using Formation = std::variant<Form, Refusal>;

    /// An action on windows that a group may forbid.
    struct Action {
        enum class Kind { leave, stack, arrange };
        Kind kind = Kind::leave;
        Order windows;
        friend bool operator==(const Action&, const Action&) = default;
    };

    enum class ActionRefusal { send, stack, arrange, laneTooTall, laneHeight };

    struct ConnectorBox {
        std::optional<std::string> group;
        double start = 0;
        double extent = 0;
        /// Key of the tile's column; tiles of one stack share it.
        std::optional<uint32_t> column;
        friend bool operator==(const ConnectorBox&, const ConnectorBox&) = default;
    };

    struct ConnectorPiece {
        double length = 0;
        bool first = false;
        bool last = false;
        friend bool operator==(const ConnectorPiece&, const ConnectorPiece&) = default;
    };

    struct BoundaryLink {
        /// Index of the first box of the column before the link.
        size_t left = 0;
        /// Index of the first box of the column after the link.
        size_t right = 0;
        double center = 0;
        double width = 0;
        friend bool operator==(const BoundaryLink&, const BoundaryLink&) = default;
    };

    /// What is kept of a member whose window went away, so a returning window can rejoin.
    struct Departure {
        GroupID group;
        int32_t pid = 0;
        std::optional<std::string> bundleID;
        double width = 0;
        friend bool operator==(const Departure&, const Departure&) = default;
    };

    struct Rejoins {
        GroupID group;
        friend bool operator==(const Rejoins&, const Rejoins&) = default;
    };
    struct Refused {
        std::string reason;
        friend bool operator==(const Refused&, const Refused&) = default;
    };
    using Return = std::variant<Rejoins, Refused>;

    static std::string_view note(Refusal refusal);
    static std::string_view menuReason(Refusal refusal);
    static std::string_view note(ActionRefusal refusal);

    static WindowSet liveMembers(const GroupMap& groupOf, const WindowSet& present);
    static Formation formation(const WindowSet& selected, const Columns& columns, const GroupMap& groupOf,
                               const WindowSet& present);
    static std::optional<ActionRefusal> refusal(const Action& action, const GroupMap& groupOf,
                                                const WindowSet& present);
    static std::optional<ActionRefusal> laneRefusal(const std::vector<double>& memberCross,
                                                    std::optional<double> middleBand, double sourceCross,
                                                    double targetCross);

    static GroupMap removing(const WindowSet& windows, const GroupMap& groupOf);
    static GroupMap droppingLone(const GroupID& group, const GroupMap& groupOf);
    static GroupMap reKeyed(const GroupMap& groupOf, uint32_t from, uint32_t to);
    static Return returning(const Departure& departure, int32_t pid, const std::optional<std::string>& bundleID,
                            double width, bool sameCanvas, bool groupHeld);

    static std::optional<Split> split(const Boundary& boundary, const Location& at, const Columns& visibleColumns,
                                      const Columns& retainedColumns, const GroupMap& groupOf);
    static Columns retainedColumns(const Order& order, const std::map<uint32_t, StackID>& stackOf);

    // Order rules.
    static Order contiguous(const Order& order, const GroupMap& groupOf);
    static Order carrying(const Order& newOrder, const Order& before, const GroupMap& groupOf);
    static WindowSet wholeGroups(const WindowSet& windows, const Order& order, const GroupMap& groupOf);
    static WindowSet carried(uint32_t dragged, const WindowSet& selection, const Order& order,
                             const GroupMap& groupOf);
    static Order run(uint32_t window, const Order& order, const GroupMap& groupOf);
    static std::optional<Columns> step(const Columns& columns, uint32_t window, int64_t delta, bool wrap,
                                       const GroupMap& groupOf);
    static Order move(const Order& order, int64_t from, int64_t to, const GroupMap& groupOf, bool arrival);
    static Order moveBlock(const Order& order, const WindowSet& members, int64_t gap, const GroupMap& groupOf);
    static Order placeBlock(const Order& order, const Order& moving, std::optional<uint32_t> before,
                            const GroupMap& groupOf);
    /// `centers` and `extents` are read at the positions of `order`; lists
    /// shorter than the order, like a `from` outside it, give `from` back.
    static int64_t dragTarget(const Order& order, const std::vector<double>& centers,
                              const std::vector<double>& extents, int64_t from, double center,
                              const GroupMap& groupOf);

    // Shared steps of the order rules, also used by the group board.
    static Order leavingForeignGroup(const Order& order, const Order& block, bool forward, const GroupMap& groupOf);

    // Group chrome geometry.
    static std::vector<std::optional<ConnectorPiece>> connector(const std::vector<ConnectorBox>& boxes);
    static std::vector<BoundaryLink> boundaryLinks(const std::vector<ConnectorBox>& boxes);
};

/// The group `window` belongs to, or null.
const GroupID* groupIDOf(uint32_t window, const WindowGroups::GroupMap& groupOf);

}  // namespace kestrune
