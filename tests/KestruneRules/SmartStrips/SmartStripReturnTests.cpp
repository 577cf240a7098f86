/*
 * Checks where a returning lane is inserted among the rows of a desktop, and which returned lanes
 * are withdrawn again for the sake of another lane. Both tests are tables: the first always places
 * lane R, the second always asks about lane X. Rows are listed from top to bottom.
 */
#include "KestruneRules/SmartStrips/SmartStripReturn.hpp"

#include <gtest/gtest.h>

namespace kestrune::smart_strip_return_tests {

using Insert = SmartStripReturn::Insert;
using Blocked = SmartStripReturn::Blocked;
using MinCross = std::map<LaneID, std::vector<LaneLayout::WindowCross>>;

LaneID L(const char* text) { return LaneID(text); }
std::vector<LaneID> rows(std::initializer_list<const char*> texts) {
    std::vector<LaneID> out;
    for (const char* t : texts) out.push_back(L(t));
    return out;
}

// With one point of tolerance, a middle window blocks above 501: 501 passes and 501.5 does not.
constexpr double tile = 500;

TEST(SmartStripReturn, Plan) {
    const struct {
        const char* name;
        ReturnPosition edge;
        std::vector<LaneID> rows;
        MinCross minCross;
        // Insert with a lane means before that lane, and an empty Insert means at the end, which
        // is also the answer for an empty desktop.
        SmartStripReturn::Plan plan;
    } cases[] = {
        {"top before the first lane", ReturnPosition::top, rows({"A", "B"}), {}, Insert{L("A")}},
        {"bottom after the last lane", ReturnPosition::bottom, rows({"A", "B"}), {}, Insert{}},
        {"top onto an empty desktop", ReturnPosition::top, {}, {}, Insert{}},
        {"bottom onto an empty desktop", ReturnPosition::bottom, {}, {}, Insert{}},
        // R already sits between A and B: it is taken out and placed first,
        // so A becomes the middle row and R's own tall window does not count.
        {"already present, moved to the top", ReturnPosition::top, rows({"A", "R", "B"}),
         {{L("R"), {{1, tile + 300}}}}, Insert{L("A")}},
        {"already present, its new middle row too low", ReturnPosition::top, rows({"A", "R", "B"}),
         {{L("A"), {{4, tile + 1.5}}}}, Blocked{L("A"), 4}},
        {"middle window within a point of the tile", ReturnPosition::bottom, rows({"A", "B"}),
         {{L("B"), {{7, tile + 1}}}}, Insert{}},
        {"middle window past the tolerance", ReturnPosition::bottom, rows({"A", "B"}),
         {{L("B"), {{6, tile}, {7, tile + 1.5}, {8, tile + 90}}}}, Blocked{L("B"), 7}},
        {"edge lanes are never tested", ReturnPosition::top, rows({"A", "B"}),
         {{L("R"), {{1, tile * 3}}}, {L("B"), {{2, tile * 3}}}}, Insert{L("A")}},
        {"first conflicting row wins", ReturnPosition::bottom, rows({"A", "B", "C"}),
         {{L("C"), {{9, tile + 2}}}, {L("B"), {{8, tile + 2}}}}, Blocked{L("B"), 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmartStripReturn::plan(L("R"), c.edge, c.rows, c.minCross, tile), c.plan) << c.name;
}

TEST(SmartStripReturn, Withdrawals) {
    const struct {
        const char* name;
        std::vector<LaneID> rows;
        // X may itself be among the returned lanes, but it is not withdrawn for its own sake.
        std::set<LaneID> returned;
        std::set<LaneID> withdrawn;
    } cases[] = {
        {"withdrawing brings X to the top", rows({"R1", "X", "R2"}), {L("R1"), L("X")}, {L("R1")}},
        {"both sides withdrawn", rows({"R1", "X", "R2"}), {L("R1"), L("R2")}, {L("R1"), L("R2")}},
        {"withdrawing would not help", rows({"R1", "Y", "X", "Z"}), {L("R1")}, {}},
        {"single row", rows({"X"}), {L("R1")}, {}},
        {"X at the top", rows({"X", "A", "R1"}), {L("R1")}, {}},
        {"X at the bottom", rows({"R1", "A", "X"}), {L("R1")}, {}},
        {"X is the only return", rows({"A", "X", "B"}), {L("X")}, {}},
        {"X not on the desktop", rows({"R1", "A", "B"}), {L("R1")}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmartStripReturn::withdrawals(L("X"), c.rows, c.returned), c.withdrawn) << c.name;
}

}  // namespace kestrune::smart_strip_return_tests
