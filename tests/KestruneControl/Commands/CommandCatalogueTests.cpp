#include "KestruneControl/Commands/ChordString.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <gtest/gtest.h>

using namespace kestrune;
using K = CommandIdentity::Kind;

TEST(CommandCatalogue, TitlesOfParameterisedAndPlainCommands) {
    const std::pair<CommandIdentity, const char*> rows[] = {
        {CommandIdentity::sendToSpace(3, true), "To Desktop 3 (Follow)"},
        {CommandIdentity::sendToSpace(3, false), "To Desktop 3"},
        {CommandIdentity::sendPrevSpace(false), "To Previous Desktop"},
        {CommandIdentity::sendNextSpace(true), "To Next Desktop (Follow)"},
        {CommandIdentity::gotoSpace(7), "Go to Desktop 7"},
        {CommandIdentity::focusMonitor(2), "Focus Monitor 2"},
        {CommandIdentity::focusWindow(9), "Focus Window 9"},
        {K::cycleFloatSwitcherPrev, "Float Switcher \u2014 Previous"},
        {K::retile, "Re-tile @ 50%"},
        {K::toggleFullHeightInStack, "Toggle Full Height in Stack"},
    };
    for (const auto& [command, title] : rows) {
        EXPECT_EQ(command.displayTitle(), title);
    }
}

TEST(CommandCatalogue, DefaultChordsAndDirections) {
    struct Row {
        CommandIdentity command;
        const char* chord;
        std::optional<ChordDirection> direction;
        bool hasDefaultChord;
    };
    const Row rows[] = {
        {CommandIdentity::gotoSpace(7), "alt-7", std::nullopt, true},
        {CommandIdentity::sendNextSpace(true), "ctrl-alt-shift-cmd-close-bracket", std::nullopt, true},
        {CommandIdentity::sendNextSpace(false), "alt-shift-cmd-close-bracket", std::nullopt, true},
        {CommandIdentity::sendToSpace(9, false), "alt-shift-cmd-9", std::nullopt, true},
        {CommandIdentity::focusMonitor(4), "ctrl-alt-4", std::nullopt, true},
        {CommandIdentity::focusWindow(1), "ctrl-cmd-1", std::nullopt, true},
        {K::scrollLeft, "alt-s", ChordDirection::left, true},
        {K::growWidth, "ctrl-alt-f", ChordDirection::right, true},
        {K::moveWindowLaneDown, "ctrl-alt-shift-cmd-d", ChordDirection::down, true},
        {K::cycleLanePresetUp, "ctrl-alt-e", ChordDirection::up, true},
        {K::makeLaneFullHeight, "ctrl-alt-return", std::nullopt, true},
        {K::makeAllLanesFullHeight, "alt-return", std::nullopt, false},
        {K::toggleFullHeightLane, "alt-return", std::nullopt, false},
        {K::toggleZoomOverview, "alt-z", std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command.id());
        const auto p = row.command.presetable();
        EXPECT_EQ(p.id, row.command.id());
        EXPECT_EQ(ChordString::emit(p.defaultChord), row.chord);
        EXPECT_EQ(p.defaultChord.keyCode, row.command.defaultKeyCode());
        EXPECT_EQ(p.direction, row.direction);
        EXPECT_EQ(row.command.hasDefaultChord(), row.hasDefaultChord);
    }
    EXPECT_EQ(CommandIdentity::gotoSpace(7).presetable().defaultChord, (KeyChord{26, 2048}));

    int unbound = 0, directed = 0;
    for (const auto& c : CommandIdentity::all()) {
        if (!c.hasDefaultChord()) ++unbound;
        if (c.presetable().direction) ++directed;
    }
    EXPECT_EQ(unbound, 15);
    EXPECT_EQ(directed, 12);
}

TEST(CommandCatalogue, BridgeVerbs) {
    struct Row {
        const char* verb;
        std::optional<CommandIdentity> expected;
    };
    const Row rows[] = {
        {"sendSpace4Stay", CommandIdentity::sendToSpace(4, false)},
        {"sendSpace4", CommandIdentity::sendToSpace(4, true)},
        {"sendSpace+9", CommandIdentity::sendToSpace(9, true)},
        {"sendSpaceStay", std::nullopt},
        {"sendSpace", std::nullopt},
        {"sendSpace10", std::nullopt},
        {"space3", CommandIdentity::gotoSpace(3)},
        {"space10", std::nullopt},
        {"space0", std::nullopt},
        {"monitor4", CommandIdentity::focusMonitor(4)},
        {"monitor5", std::nullopt},
        {"window9", CommandIdentity::focusWindow(9)},
        {"sendPrev", CommandIdentity::sendPrevSpace(true)},
        {"sendNextStay", CommandIdentity::sendNextSpace(false)},
        {"recallFloat", CommandIdentity(K::recallFloat)},
        {"toggleZoomOverview", CommandIdentity(K::toggleZoomOverview)},
        {"focusMonitorLeft", CommandIdentity(K::focusMonitorLeft)},
        {"openJump", std::nullopt},
        {"toggleScratchpad", std::nullopt},
        {"zoomIn", std::nullopt},
        {"gotoSpace.3", std::nullopt},
        {"RecallFloat", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.verb);
        EXPECT_EQ(CommandIdentity::fromBridgeVerb(row.verb), row.expected);
    }
    // Every plain command except the seven reached only through their ids has a verb.
    int plainWithVerb = 0;
    for (const auto& c : CommandIdentity::all()) {
        if (c.isPlain() && CommandIdentity::fromBridgeVerb(c.id()) == c) ++plainWithVerb;
    }
    EXPECT_EQ(plainWithVerb, 60 - 7);
}

TEST(CommandCatalogue, ShippedCatalogueHasNoPresetCollisions) {
    EXPECT_EQ(CommandIdentity::auditPresetCollisions(), std::vector<std::string>{});
}

TEST(CommandCatalogue, AuditNamesTheFirstClaimerOfEveryRepeatedChord) {
    // Numbers past 9 fall back to the last digit key, so these three share chords everywhere.
    const CommandIdentity commands[] = {CommandIdentity::gotoSpace(9), CommandIdentity::gotoSpace(10),
                                        CommandIdentity::gotoSpace(11)};
    const auto warnings = CommandIdentity::auditPresetCollisions(commands);
    ASSERT_EQ(warnings.size(), 2u * 11u);  // twelve pairs less option/arrows, two repeats each
    EXPECT_EQ(warnings[0], "preset collision [option/homeRow]: ⌥9 claimed by gotoSpace.9 and gotoSpace.10");
    EXPECT_EQ(warnings[1], "preset collision [option/homeRow]: ⌥9 claimed by gotoSpace.9 and gotoSpace.11");
    for (const auto& w : warnings) EXPECT_EQ(w.find("[option/arrows]"), std::string::npos) << w;
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "preset collision [commandOption/arrows]: ⌥⌘9 claimed by gotoSpace.9 and gotoSpace.10"),
              warnings.end());
}
