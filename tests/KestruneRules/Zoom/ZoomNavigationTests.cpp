// The overview's keyboard: key presses, jump labels, the neighbour an arrow
// moves to, and the rules of the reserved interactive mode.

#include "KestruneRules/Zoom/ZoomInteract.hpp"
#include "KestruneRules/Zoom/ZoomNavigation.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace zoom_navigation_tests {

using namespace kestrune;
using Z = ZoomOverview;
using N = ZoomNavigation;
using Dir = Z::Direction;

// Turns key presses into overview actions and finds the window an arrow leads to, over plain lists
// of placed windows. A press yields either a movement, Enter, Escape or an index into the jump
// alphabet, and jumpLabels hands out that same alphabet, so both sides must keep one order. The
// neighbour search sees just the drawn rectangles and lanes it is given, with different rules
// sideways than up and down. The interactive mode's click, hover and modifier rules are pure
// functions of their arguments.
TEST(ZoomNavigation, KeyPresses) {
    struct Row {
        const char* what;
        std::uint16_t code;
        std::optional<std::string> characters;
        bool modified;
        std::optional<N::Key> key;
    };
    // Named keys go by key code, so Return stays Enter although it comes with "a", while labels go
    // by the typed character and work on any keyboard layout. The index counts through the
    // alphabet: w is 10, after the nine keys A to L and Q. The dotless i is one character in two
    // bytes, so length must not be counted in bytes.
    const Row rows[] = {
        {"a lower-case label", 0, "a", false, N::Jump{0}},
        {"an upper-case label", 0, "A", false, N::Jump{0}},
        {"the last label", 29, "0", false, N::Jump{35}},
        {"a letter of the top row", 13, "w", false, N::Jump{10}},
        {"a dotless i upper-cases to a label", 34, "\xC4\xB1", false, N::Jump{16}},
        {"not in the alphabet", 18, "!", false, std::nullopt},
        {"two characters", 0, "as", false, std::nullopt},
        {"no characters", 0, std::nullopt, false, std::nullopt},
        {"empty characters", 0, "", false, std::nullopt},
        {"a label with a modifier held", 0, "a", true, std::nullopt},
        {"an arrow with a modifier held", 123, std::nullopt, true, std::nullopt},
        {"Return, whatever it types", 36, "a", false, N::Enter{}},
        {"the keypad's Enter", 76, "\x03", false, N::Enter{}},
        {"Escape", 53, "\x1b", false, N::Escape{}},
        {"left", 123, std::nullopt, false, N::Left{}},
        {"right", 124, std::nullopt, false, N::Right{}},
        {"down", 125, std::nullopt, false, N::Down{}},
        {"up", 126, std::nullopt, false, N::Up{}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(N::key(row.code, row.characters, row.modified), row.key);
    }
}

TEST(ZoomNavigation, JumpLabelsFollowTheAlphabetInOrder) {
    std::string alphabet;
    // One byte for each key lets the joined string be compared position by position with the
    // indexes that a key press returns.
    for (auto key : Z::jumpKeys) {
        EXPECT_EQ(key.size(), 1u);
        alphabet += key;
    }
    EXPECT_EQ(alphabet, "ASDFGHJKLQWERTYUIOPZXCVBNM1234567890");

    // Forty windows against 36 keys: ids 100 to 135 get a label and the last four get none, since
    // a key cannot stand for two windows.
    std::vector<std::uint32_t> windows(40);
    std::iota(windows.begin(), windows.end(), 100);
    const auto labels = Z::jumpLabels(windows);
    ASSERT_EQ(labels.size(), 36u);
    EXPECT_EQ(labels.front(), (Z::JumpLabel{100, "A"}));
    EXPECT_EQ(labels.back(), (Z::JumpLabel{135, "0"}));
    const std::vector<std::uint32_t> few{7, 3};
    // Labels follow the order of the list, not the ids, so 7 comes before 3.
    EXPECT_EQ(Z::jumpLabels(few), (std::vector<Z::JumpLabel>{{7, "A"}, {3, "S"}}));
}

// Gives the drawn rectangle alone, which is enough for the neighbour rules and leaves board and
// camera out of these tests.
Z::Placed at(std::uint32_t id, const char* lane, Rect drawn) { return Z::Placed(id, LaneID(lane), drawn); }

// Centre at (50, 50) with edges at 0 and 100; the offsets in the tables below are chosen against
// these numbers.
const Z::Placed source = at(1, "a", {0, 0, 100, 100});

TEST(ZoomNeighbor, LiesBeyondTheSourcesEdgeGiveOrTakeTwoPoints) {
    // The source's centre is at x 50: a centre 48 further is on the slack's edge.
    const std::vector<Z::Placed> onEdge{source, at(2, "a", {48, 0, 100, 100})};
    // The centre at 98.001 is past 100 - 2 = 98, and the comparison is strict. Seen from window 2
    // the left edge is at 48.001 and window 1's centre at 50 lies within the same slack, so the
    // move can be undone with the opposite arrow.
    const std::vector<Z::Placed> past{source, at(2, "a", {48.001, 0, 100, 100})};
    EXPECT_EQ(Z::neighbor(1, Dir::right, onEdge), std::nullopt);
    EXPECT_EQ(Z::neighbor(1, Dir::right, past), 2u);
    EXPECT_EQ(Z::neighbor(2, Dir::left, past), 1u);
}

TEST(ZoomNeighbor, SidewaysPrefersOverlapThenNearnessThenAlignment) {
    struct Row {
        const char* what;
        std::vector<Z::Placed> placed;
        Dir direction;
        std::optional<std::uint32_t> expected;
    };
    // The keys are compared in turn, and a later one matters just when the earlier ones tie. Lane
    // comes first: window 3, at 900 and with no overlap, beats a window of lane "b" only 20 points
    // away. Then overlap, distance along x and vertical centre decide: windows 4 and 5 both start
    // at 200, but their centres are 50 and 10 away from the source's. On a full tie list order
    // decides, which keeps the result stable.
    const Row rows[] = {
        {"an overlapping window beats a nearer one that does not",
         {source, at(2, "a", {150, 200, 100, 100}), at(3, "a", {300, 0, 100, 100})}, Dir::right, 3u},
        {"of two overlapping, the nearer along x",
         {source, at(3, "a", {300, 0, 100, 100}), at(4, "a", {200, 50, 100, 100})}, Dir::right, 4u},
        {"then the closer vertical centre",
         {source, at(4, "a", {200, 50, 100, 100}), at(5, "a", {200, 10, 100, 100})}, Dir::right, 5u},
        {"equal keys: the earlier", {source, at(6, "a", {200, 0, 100, 100}), at(7, "a", {200, 0, 100, 100})},
         Dir::right, 6u},
        {"the source's lane before a nearer lane",
         {source, at(2, "b", {120, 0, 100, 100}), at(3, "a", {900, 300, 100, 100})}, Dir::right, 3u},
        {"another lane when the source's has nothing that way",
         {source, at(2, "b", {120, 0, 100, 100}), at(3, "a", {-900, 0, 100, 100})}, Dir::right, 2u},
        {"left mirrors right", {source, at(2, "a", {-300, 0, 100, 100}), at(3, "a", {-150, 200, 100, 100})},
         Dir::left, 2u},
        {"nothing that way", {source, at(2, "a", {-300, 0, 100, 100})}, Dir::right, std::nullopt},
        {"the same window twice is never a target", {source, at(1, "a", {300, 0, 100, 100})}, Dir::right,
         std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Z::neighbor(1, row.direction, row.placed), row.expected);
    }
}

// Vertical moves try the source's own lane first, but need more than half a point of overlap
// across there. Failing that, they pick the nearest lane by its top and choose a window inside it.
// A grazing window in the source's lane is the last resort, so the arrow still does something when
// no lane lies that way.
TEST(ZoomNeighbor, UpAndDownHopToTheNearestLane) {
    // Window 2 is below in the source's lane but barely touches it across (0.4 pt).
    const Z::Placed grazing = at(2, "a", {99.6, 200, 100, 100});
    struct Row {
        const char* what;
        std::vector<Z::Placed> placed;
        Dir direction;
        std::optional<std::uint32_t> expected;
    };
    // Gap and overlap are measured across, so in the hopped lane a window straight below at 700
    // beats one at 450 that starts 200 points to the right. With both below, 100 points of overlap
    // beat 80 even though the other is nearer. In the last row lane "b" starts at -50, above the
    // source, which rules out its window at 300 as well.
    const Row rows[] = {
        {"in the lane, overlapping more than half a point", {source, at(2, "a", {99, 200, 100, 100})}, Dir::down, 2u},
        {"a grazing window gives way to the lane below", {source, grazing, at(3, "b", {400, 500, 100, 100})},
         Dir::down, 3u},
        {"and comes back when no lane lies below", {source, grazing, at(3, "b", {400, -500, 100, 100})}, Dir::down,
         2u},
        {"the nearest lane by its top", {source, at(3, "b", {0, 500, 100, 100}), at(4, "c", {0, 300, 100, 100})},
         Dir::down, 4u},
        {"equal tops: the lane that sorts first",
         {source, at(3, "c", {0, 500, 100, 100}), at(4, "b", {0, 500, 100, 100})}, Dir::down, 4u},
        {"in the hopped lane the smallest gap",
         {source, at(3, "b", {300, 450, 100, 100}), at(4, "b", {0, 700, 100, 100})}, Dir::down, 4u},
        {"then the larger overlap before the distance",
         {source, at(3, "b", {20, 500, 100, 100}), at(4, "b", {0, 600, 100, 100})}, Dir::down, 4u},
        {"up mirrors down", {at(9, "z", {0, -400, 100, 100}), source, at(8, "y", {0, -250, 100, 100})}, Dir::up, 8u},
        {"a lane whose top lies above is not below",
         {source, at(3, "b", {0, -50, 100, 40}), at(4, "b", {0, 300, 100, 100})}, Dir::down, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Z::neighbor(1, row.direction, row.placed), row.expected);
    }
}

TEST(ZoomNeighbor, OnlyPlacedWindowsTakePart) {
    // Window 2 sits behind a stack viewport too thin to show: it is hidden.
    const Z::Column sliver{{0, 200, 400, 0.5}, 0, 300, StackID("s")};
    // At scale 1 the 2000 point board is still folded, so window 2 has half a point open and goes
    // to the hidden list.
    const auto board = Z::Board::init({{1, LaneID("a"), {0, 0, 2000, 150}, std::nullopt, 0},
                                       {2, LaneID("a"), {0, 200, 400, 300}, sliver, 0},
                                       {3, LaneID("a"), {0, 600, 400, 100}, std::nullopt, 0}},
                                      8, {0, 0, 1080, 1000}, 40);
    ASSERT_TRUE(board.has_value());
    const auto layout = Z::place(*board, {1, {0, 0}}, {0, 0, 1080, 1000});
    ASSERT_EQ(layout.hidden.size(), 1u);
    // Window 2 lies between the two, yet both arrows skip it, so the selection cannot land on
    // something the user does not see.
    EXPECT_EQ(Z::neighbor(1, Dir::down, layout.items), 3u);
    EXPECT_EQ(Z::neighbor(3, Dir::up, layout.items), 1u);
    // A source must be placed too: a hidden window and an unknown id both give no neighbour,
    // rather than some default window.
    EXPECT_EQ(Z::neighbor(2, Dir::down, layout.items), std::nullopt);
    EXPECT_EQ(Z::neighbor(42, Dir::down, layout.items), std::nullopt);
}

TEST(ZoomInteract, ClickHoverAndModifiers) {
    using C = ZoomInteract::ClickMode;
    struct Click {
        bool interact, chordHeld, onWindow;
        C mode;
    };
    // Covers the eight combinations. With the mode off the chord makes no difference; with it on,
    // holding the chord restores the overview's own clicks, and without it a click on a window
    // focuses and one beside it does nothing.
    for (const Click& c : {Click{true, true, true, C::zoomIn}, Click{true, true, false, C::exit},
                           Click{true, false, true, C::focus}, Click{true, false, false, C::none},
                           Click{false, false, true, C::zoomIn}, Click{false, false, false, C::exit},
                           Click{false, true, true, C::zoomIn}, Click{false, true, false, C::exit}}) {
        EXPECT_EQ(ZoomInteract::clickMode(c.interact, c.chordHeld, c.onWindow), c.mode)
            << c.interact << c.chordHeld << c.onWindow;
    }

    struct Hover {
        const char* what;
        std::optional<int> generation;
        bool buttonsHeld;
        std::optional<std::uint32_t> hitNow;
        bool valid;
    };
    // A delayed hover for window 7 of generation 3 holds just when the generation is still 3, no
    // button is down and the pointer is still over 7. Each other row spoils one of these, and an
    // absent value counts as a mismatch.
    for (const Hover& h : {Hover{"all match", 3, false, 7u, true},
                           Hover{"no current generation", std::nullopt, false, 7u, false},
                           Hover{"a newer generation", 4, false, 7u, false}, Hover{"a button held", 3, true, 7u, false},
                           Hover{"another window", 3, false, 8u, false},
                           Hover{"no window", 3, false, std::nullopt, false}}) {
        EXPECT_EQ(ZoomInteract::hoverStillValid(7, 3, h.generation, h.buttonsHeld, h.hitNow), h.valid) << h.what;
    }

    // Off gives 0 whatever the base is. On, the masks build on one another: 2816 is 2560 + 256 and
    // 6912 is 2816 + 4096.
    EXPECT_EQ(ZoomInteract::navigationModifiers(false, ChordModifierBase::hyper), 0u);
    EXPECT_EQ(ZoomInteract::navigationModifiers(true, ChordModifierBase::option), 2560u);
    EXPECT_EQ(ZoomInteract::navigationModifiers(true, ChordModifierBase::commandOption), 2816u);
    EXPECT_EQ(ZoomInteract::navigationModifiers(true, ChordModifierBase::hyper), 6912u);
}

TEST(ZoomInteract, ClickModeTexts) {
    using C = ZoomInteract::ClickMode;
    // Checked in both directions, so a text that is written out reads back as the same mode.
    for (const auto& [text, mode] : {std::pair{"zoom-in", C::zoomIn}, std::pair{"focus", C::focus},
                                     std::pair{"exit", C::exit}, std::pair{"none", C::none}}) {
        EXPECT_EQ(ZoomInteract::parseClickMode(text), mode) << text;
        EXPECT_EQ(ZoomInteract::toString(mode), text);
    }
    // Matching is exact: case counts, spaces are not trimmed, and an unknown text gives an empty
    // optional and not the mode "none", which is a valid choice.
    for (const char* text : {"zoomIn", "Zoom-in", "", "focus "}) {
        EXPECT_EQ(ZoomInteract::parseClickMode(text), std::nullopt) << text;
    }
}

}  // namespace zoom_navigation_tests
