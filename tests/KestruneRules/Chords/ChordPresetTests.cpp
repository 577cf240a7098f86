/*
 * Checks how built-in key chords are recomputed for a chosen modifier base and key layout. Sample
 * commands, each with a default chord and sometimes a direction, go through ChordPreset::chords,
 * chord and overrides. chord gives the single computed chord; chords wraps it with the exceptions
 * (no built-in binding, doubled bindings, the fixed table for Command-Option with arrows);
 * overrides collects results per command id. Modifiers are sums of Carbon bits: 256 Command, 512
 * Shift, 2048 Option, 4096 Control, so 6400 is hyper and 6912 is hyper plus Shift.
 */
#include "KestruneRules/Chords/ChordPreset.hpp"

#include <gtest/gtest.h>

namespace chord_preset_tests {

using namespace kestrune;
using B = ChordModifierBase;
using L = ChordKeyLayout;
using D = ChordDirection;

std::vector<KeyChord> one(uint32_t key, uint32_t mods) { return {KeyChord{key, mods}}; }

// Built-in chords as the command catalogue gives them.
PresetableCommand cmd(std::string id, uint32_t key, uint32_t mods, std::optional<D> dir = std::nullopt) {
    // A command left without a direction keeps its own key under the general rule; one with a
    // direction takes the layout's key for it.
    return {std::move(id), KeyChord{key, mods}, dir};
}

const PresetableCommand scrollLeft = cmd("scrollLeft", 1, 2048, D::left);
const PresetableCommand moveWindowLeft = cmd("moveWindowLeft", 1, 6912, D::left);
const PresetableCommand shrinkWidth = cmd("shrinkWidth", 1, 6144, D::left);
const PresetableCommand focusLaneUp = cmd("focusLaneUp", 14, 2048, D::up);
const PresetableCommand moveWindowLaneUp = cmd("moveWindowLaneUp", 14, 6912, D::up);
const PresetableCommand toggleLimelight = cmd("toggleLimelight", 37, 6400);
const PresetableCommand openJump = cmd("openJump", 38, 2048);
const PresetableCommand toggleMinimap = cmd("toggleMinimap", 46, 2048);
const PresetableCommand toggleSwitcher = cmd("toggleSwitcher", 48, 2048);
const PresetableCommand toggleScratchpad = cmd("toggleScratchpad", 50, 6400);
const PresetableCommand moveToScratchpad = cmd("moveToScratchpad", 50, 6912);
const PresetableCommand toggleZoomOverview = cmd("toggleZoomOverview", 6, 2048);
const PresetableCommand zoomIn = cmd("zoomIn", 24, 2048);
const PresetableCommand focusMonitor2 = cmd("focusMonitor.2", 19, 6144);
const PresetableCommand focusWindow1 = cmd("focusWindow.1", 18, 4352);
// The stay and follow forms share key 20 and differ in id suffix and mods (2816 against 6912). The
// rows below expect different results for the two under both hyper and Option.
const PresetableCommand sendToSpace3Stay = cmd("sendToSpace.3.stay", 20, 2816);
const PresetableCommand sendToSpace3Follow = cmd("sendToSpace.3.follow", 20, 6912);
const PresetableCommand sendToSpace12Stay = cmd("sendToSpace.12.stay", 25, 2816);
const PresetableCommand sendPrevStay = cmd("sendPrevSpace.stay", 33, 2816);
const PresetableCommand gotoSpace3 = cmd("gotoSpace.3", 20, 2048);
const PresetableCommand gotoSpace42 = cmd("gotoSpace.42", 25, 2048);

// Moves hasDefault to the end so that callers can leave it out. False means the command has no
// built-in binding, even though c still carries a chord.
std::vector<KeyChord> chords(const PresetableCommand& c, B base, L layout, bool hasDefault = true) {
    return ChordPreset::chords(c, hasDefault, base, layout);
}

TEST(ChordPreset, EnumerationsAndTheirTexts) {
    EXPECT_EQ(parseChordModifierBase("commandOption"), B::commandOption);
    // Raw texts are matched with exact case, and an unknown text gives nullopt rather than a
    // fallback value.
    EXPECT_EQ(parseChordModifierBase("CommandOption"), std::nullopt);
    EXPECT_EQ(parseChordKeyLayout("homeRow"), L::homeRow);
    EXPECT_EQ(parseChordKeyLayout("arrow"), std::nullopt);
    EXPECT_EQ(parseChordDirection("down"), D::down);
    EXPECT_EQ(carbonMask(B::hyper), 6400u);
    EXPECT_EQ(glyphs(B::hyper), "⌃⌥⌘");
    EXPECT_EQ(glyphs(B::commandOption), "⌥⌘");
    EXPECT_EQ(label(B::commandOption), "Command + Option");
    EXPECT_EQ(label(L::arrows), "Arrow keys (← / →)");
    // A direction sits on a different key per layout: down is 38 (J) in vim, and up is 13 (W) in
    // gaming.
    EXPECT_EQ(keyCode(L::vim, D::down), 38u);
    EXPECT_EQ(keyCode(L::gaming, D::up), 13u);
    // Option is not offered as a base for arrows. The chord functions still accept that pair and
    // treat it as Command-Option, as OptionWithArrowsBehavesAsCommandOption shows.
    EXPECT_FALSE(allowsOptionBase(L::arrows));
    EXPECT_TRUE(allowsOptionBase(L::gaming));
}

// The name belongs to the exact pair. Option with arrows has none, although its chords equal those
// of Command-Option for the commands compared further down.
TEST(ChordPreset, StyleNameOnlyForCommandOptionWithArrows) {
    EXPECT_EQ(ChordPreset::styleName(B::commandOption, L::arrows), "Classic (Command-Option)");
    EXPECT_EQ(ChordPreset::styleName(B::option, L::arrows), std::nullopt);
    EXPECT_EQ(ChordPreset::styleName(B::hyper, L::arrows), std::nullopt);
    EXPECT_EQ(ChordPreset::styleName(B::commandOption, L::vim), std::nullopt);
}

// The general rule ORs the base mask into the default mods and, for a command with a direction,
// swaps the key for the layout's: moveWindowLeft {1, 6912} with Option and vim becomes {4, 6912 |
// 2048} = {4, 6912}. Because it is an OR, the default's own modifiers, Shift included, survive.
// Rows with another result are special cases that take precedence.
TEST(ChordPreset, SpecialRulesAndTheGeneralRule) {
    struct Row {
        const char* what;
        const PresetableCommand& command;
        B base;
        L layout;
        // Order counts, since whole vectors are compared; an empty one means the command gets no
        // chord.
        std::vector<KeyChord> expected;
    };
    // Under hyper, sendToSpace.3.stay lands on 99, the F3 key, with 6400 + 512 = 6912, while space
    // 12 stays on its key 25 with 2816 | 6400 = 6912. Window 1 on Q uses the base plus Shift: 6912
    // for hyper, 2304 + 512 = 2816 for Command-Option. The switcher keeps its default 2048 beside
    // the computed chord, first under hyper but last in the classic pair, and one entry remains
    // when both are equal.
    const Row rows[] = {
        {"gaming scroll gets hyper", scrollLeft, B::commandOption, L::gaming, {{0, 6400}}},
        {"home-row lane focus gets hyper", focusLaneUp, B::commandOption, L::homeRow, {{14, 6400}}},
        {"vim limelight moves to F12", toggleLimelight, B::commandOption, L::vim, {{111, 6400}}},
        {"vim has no jump", openJump, B::commandOption, L::vim, {}},
        {"jump keeps its default elsewhere", openJump, B::hyper, L::homeRow, {{38, 2048}}},
        {"hyper monitor N is F N", focusMonitor2, B::hyper, L::homeRow, {{120, 6400}}},
        {"hyper stay send N is F N", sendToSpace3Stay, B::hyper, L::gaming, {{99, 6912}}},
        {"hyper follow send keeps its key", sendToSpace3Follow, B::hyper, L::gaming, {{20, 6912}}},
        {"hyper stay send past 9 falls through", sendToSpace12Stay, B::hyper, L::vim, {{25, 6400 | 2816}}},
        {"option stay send", sendToSpace3Stay, B::option, L::vim, {{20, 2816}}},
        {"option follow send", sendToSpace3Follow, B::option, L::vim, {{20, 2560}}},
        {"command-option stay send", sendToSpace3Stay, B::commandOption, L::vim, {{20, 6912}}},
        {"hyper window 1 is Q", focusWindow1, B::hyper, L::vim, {{12, 6912}}},
        {"command-option window 1 is Q", focusWindow1, B::commandOption, L::gaming, {{12, 2816}}},
        {"option window 1 takes the general rule", focusWindow1, B::option, L::homeRow, {{18, 2048 | 4352}}},
        {"hyper scratchpad is X", toggleScratchpad, B::hyper, L::homeRow, {{7, 6400}}},
        {"hyper move-to-scratchpad: general rule", moveToScratchpad, B::hyper, L::homeRow, {{50, 6912}}},
        {"scratchpad keeps its default off hyper", toggleScratchpad, B::option, L::vim, {{50, 6400}}},
        {"scratchpad keeps its default in the classic pair", moveToScratchpad, B::commandOption, L::arrows, {{50, 6912}}},
        {"hyper stay prev is page up", sendPrevStay, B::hyper, L::homeRow, {{116, 6912}}},
        {"hyper lane move uses arrows", moveWindowLaneUp, B::hyper, L::vim, {{126, 6912}}},
        {"hyper gaming: any up command uses arrows", focusLaneUp, B::hyper, L::gaming, {{126, 2048 | 6400}}},
        {"hyper home-row focus up keeps the layout key", focusLaneUp, B::hyper, L::homeRow, {{14, 6400}}},
        {"general rule keeps Shift", moveWindowLeft, B::option, L::vim, {{4, 6912}}},
        {"general rule on a key without direction", gotoSpace3, B::hyper, L::vim, {{20, 6400}}},
        {"switcher gets default then computed", toggleSwitcher, B::hyper, L::vim, {{48, 2048}, {48, 6400}}},
        {"switcher once when they agree", toggleSwitcher, B::option, L::vim, {{48, 2048}}},
        {"overview always gets O", toggleZoomOverview, B::hyper, L::vim, {{31, 6400}}},
        {"classic pair: minimap is M", toggleMinimap, B::commandOption, L::arrows, {{46, 2304}}},
        {"classic pair: switcher", toggleSwitcher, B::commandOption, L::arrows, {{48, 2304}, {48, 2048}}},
        {"classic pair: any desktop number", gotoSpace42, B::commandOption, L::arrows, {{25, 2304}}},
        {"classic pair: monitor 2", focusMonitor2, B::commandOption, L::arrows, {{120, 6400}}},
        {"classic pair: unlisted command", zoomIn, B::commandOption, L::arrows, {}},
    };
    // The rows share one assertion, so the trace is what names the failing one.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(chords(row.command, row.base, row.layout), row.expected);
    }
}

// Compares two calls instead of fixed chords, so it holds whatever the classic table contains.
// zoomIn covers a command that table does not list, where chords is empty on both sides.
TEST(ChordPreset, OptionWithArrowsBehavesAsCommandOption) {
    for (const auto* c : {&scrollLeft, &shrinkWidth, &toggleSwitcher, &sendToSpace3Stay, &focusWindow1, &zoomIn}) {
        SCOPED_TRACE(c->id);
        EXPECT_EQ(chords(*c, B::option, L::arrows), chords(*c, B::commandOption, L::arrows));
        EXPECT_EQ(ChordPreset::chord(*c, B::option, L::arrows), ChordPreset::chord(*c, B::commandOption, L::arrows));
    }
}

// shrinkWidth stays on Control+Option (4096 + 2048 = 6144) whatever the base. The general rule's
// OR must not reach it: with hyper that would give 6144 | 6400 = 6400.
TEST(ChordPreset, ShrinkWidthIsControlOptionOutsideTheClassicPair) {
    for (auto base : allChordModifierBases) {
        for (auto layout : allChordKeyLayouts) {
            SCOPED_TRACE(std::string(toString(base)) + "/" + std::string(toString(layout)));
            const KeyChord layoutLeft{leftKeyCode(layout), 6144};
            EXPECT_EQ(ChordPreset::chord(shrinkWidth, base, layout), layoutLeft);
            // Option with arrows counts as the classic pair too, so only hyper is excluded. There
            // chords answers {27, 2304} from the fixed table, while chord still returns the
            // layout's left key, which is why the assertion above has no such branch.
            const bool classic = layout == L::arrows && base != B::hyper;
            EXPECT_EQ(chords(shrinkWidth, base, layout),
                      classic ? one(27, 2304) : std::vector<KeyChord>(1, layoutLeft));
        }
    }
}

TEST(ChordPreset, ChordNeverConsultsTheClassicTable) {
    EXPECT_EQ(ChordPreset::chord(toggleMinimap, B::commandOption, L::arrows), (KeyChord{46, 2304 | 2048}));
    EXPECT_EQ(chords(toggleMinimap, B::commandOption, L::arrows), one(46, 2304));
}

// hasDefault false empties the result for zoomIn. The overview is the exception: it still gets key
// 31 (O) with the base mask, 2048 for Option.
TEST(ChordPreset, CommandsWithoutABuiltInBindingGetNothingButTheOverview) {
    EXPECT_EQ(chords(zoomIn, B::hyper, L::vim, false), std::vector<KeyChord>{});
    EXPECT_EQ(chords(toggleZoomOverview, B::option, L::gaming, false), one(31, 2048));
    // The classic table does not ask.
    EXPECT_EQ(chords(toggleZoomOverview, B::commandOption, L::arrows, false), one(31, 2304));
}

// Three entries with two distinct ids give a map of two. The later scrollLeft has mods 0 and no
// direction, so it yields 0 | 6400 on its own key 0; had the first one won, the key would be vim's
// left, 4.
TEST(ChordPreset, OverridesKeepTheLaterOfTwoEqualIds) {
    const PresetableCommand later = cmd("scrollLeft", 0, 0);  // default key 0 (A), no direction
    const PresetableCommand list[] = {scrollLeft, zoomIn, later};
    const auto result = ChordPreset::overrides(B::hyper, L::vim, list);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result.at("scrollLeft"), one(0, 6400));
    // Computed as if bound.
    EXPECT_EQ(result.at("zoomIn"), one(24, 6400 | 2048));
}

}  // namespace chord_preset_tests
