/*
 * Checks what the client makes of accessibility and window list answers: batched attributes,
 * settable flags, window kind, admission signals, frames, layers and the focused application. Most
 * tests are tables whose rows inject one fault into a fresh World, so no row sees the effects of
 * another. The thread through them is the difference between an answer, such as "not settable",
 * and no answer, which comes back as an absent or unreadable result. The simple reads come first,
 * then windowSignals, which gathers several of them into one result.
 */
#include "AXClientFixture.hpp"

namespace kestrune {
namespace {

using Kind = WindowAdmission::WindowKind;
using Writability = AXClient::GeometryWritability;

// The first three rows spoil the whole batched answer, so nothing is kept. The last two fail a
// single attribute, and the other two are still returned.
TEST(AXClientReads, BatchedReadsGiveTheEntriesThatAnsweredOrNothingForAMalformedAnswer) {
    struct Row {
        const char* on;
        sim::FaultSubject match;
        const char* effect;
        std::vector<std::string> kept;
        std::vector<AXErr> reported;
    } rows[] = {
        {"ax.copyMultipleAttributes", {}, "short", {}, {axError::failure}},
        {"ax.copyMultipleAttributes", {}, "notArray", {}, {axError::failure}},
        {"ax.copyMultipleAttributes", {}, "error:-25204", {}, {axError::cannotComplete}},
        {"ax.copyAttribute", {{"attribute", "AXSubrole"}}, "missing", {"AXRole", "AXTitle"}, {axError::noValue}},
        {"ax.copyAttribute", {{"attribute", "AXTitle"}}, "error:-25202", {"AXRole", "AXSubrole"},
         {axError::invalidUIElement}},
    };
    for (const auto& row : rows) {
        ProgramOnWorld program(axClientScenario);
        program.addFault(axFault(row.on, row.match, row.effect));
        // The callback hears one code for each row: a malformed answer counts as a general
        // failure, a missing value as noValue, and an injected error arrives as its own code.
        std::vector<AXErr> reported;
        auto answer = program.onLane([&] {
            return program.client().copyMultipleAttributes(notesWindow, attributeNames({"AXRole", "AXSubrole", "AXTitle"}),
                                                           [&](AXErr code) { reported.push_back(code); });
        });
        std::vector<std::string> kept;
        for (const auto& [name, value] : answer) kept.push_back(name);
        EXPECT_EQ(kept, row.kept) << row.effect;
        EXPECT_EQ(reported, row.reported) << row.effect;
    }
}

// The row without an effect takes the window's real answer. Four codes mean the attribute cannot
// be set here and give false; the last two say nothing about the attribute, so the result stays
// absent and a caller must not take it for false.
TEST(AXClientReads, SettableAnswersFalseForAnAttributeTheElementLacksAndAbsentForOtherErrors) {
    struct Row {
        const char* effect;
        std::optional<bool> answer;
    } rows[] = {{nullptr, true},          {"error:-25212", false}, {"error:-25208", false}, {"error:-25205", false},
                {"error:-25202", false},  {"error:-25204", std::nullopt}, {"error:-25200", std::nullopt}};
    for (const auto& row : rows) {
        ProgramOnWorld program(axClientScenario);
        if (row.effect) program.addFault(axFault("ax.isAttributeSettable", {{"attribute", "AXSize"}}, row.effect));
        EXPECT_EQ(program.onLane([&] { return program.client().isSettable(notesWindow, "AXSize"); }), row.answer)
            << (row.effect ? row.effect : "none");
    }
}

// The role decides first: without a textual role there is no kind, and a role other than AXWindow
// gives other with no subrole needed. For a window, a missing or non-text subrole is a failed
// reading and gives no kind, while an empty or unknown subrole is a reading and gives other.
TEST(AXClientReads, WindowKindFromRoleAndSubrole) {
    using Dictionary = AXClient::AttributeDictionary;
    struct Row {
        Dictionary attributes;
        std::optional<Kind> kind;
    } rows[] = {
        {{}, std::nullopt},
        {{{"AXRole", AXValue(std::int64_t{1})}}, std::nullopt},
        {{{"AXRole", "AXScrollArea"}}, Kind::other},
        {{{"AXRole", "AXWindow"}}, std::nullopt},
        {{{"AXRole", "AXWindow"}, {"AXSubrole", AXValue(true)}}, std::nullopt},
        {{{"AXRole", "AXWindow"}, {"AXSubrole", "AXStandardWindow"}}, Kind::standard},
        {{{"AXRole", "AXWindow"}, {"AXSubrole", "AXUnknown"}}, Kind::other},
        {{{"AXRole", "AXWindow"}, {"AXSubrole", ""}}, Kind::other},
        {{{"AXRole", "AXWindow"}, {"AXSubrole", "AXFloatingWindow"}}, Kind::auxiliary},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(AXClient::windowKind(rows[i].attributes), rows[i].kind) << "row " << i;
}

// Losing only the size leaves a window movable, while losing the position makes it not tileable.
// An error that gives no settable answer makes the result unreadable whichever attribute it hits,
// so a passing failure is not mistaken for a fixed window.
TEST(AXClientReads, GeometryWritabilityFromBothSettableAnswers) {
    struct Row {
        const char* attribute;
        const char* effect;
        std::vector<SpaceId> spaces;
        Writability expected;
    } rows[] = {
        {nullptr, nullptr, {1}, Writability::movableAndResizable},
        {"AXSize", "error:-25205", {1}, Writability::movableOnly},
        {"AXSize", "error:-25204", {1}, Writability::unreadable},
        {"AXPosition", "error:-25204", {1}, Writability::unreadable},
        {"AXPosition", "error:-25205", {1}, Writability::notTileable},
        {nullptr, nullptr, {1, 2}, Writability::notTileable},
    };
    for (const auto& row : rows) {
        ProgramOnWorld program(axClientScenario);
        if (row.effect) program.addFault(axFault("ax.isAttributeSettable", {{"attribute", row.attribute}}, row.effect));
        program.onLane([&] { return &program.client(); });
        // Counting from here leaves out the calls made while the client was set up.
        const std::size_t start = program.journalSize();
        EXPECT_EQ(program.onLane([&] { return program.client().geometryWritability(notesWindow, row.spaces); }),
                  row.expected);
        // Both are asked in every case, except for a window on several Spaces.
        EXPECT_EQ(program.calls("ax.isAttributeSettable", start).size(), row.spaces.size() > 1 ? 0u : 2u);
    }
}

TEST(AXClientReads, WindowSignalsGatherTheAdmissionReadings) {
    ProgramOnWorld program(axClientScenario);
    const Rect frame(40, 60, 900, 700);
    const std::vector<SpaceId> one{1};
    // The caller supplies the Spaces, layer, alpha and frame: one Space means not sticky, layer 0
    // is the normal level, and 0.9 comes back unchanged. With no known writability the client has
    // to ask whether position and size can be set.
    auto signals = program.onLane(
        [&] { return program.client().windowSignals(notesWindow, one, 0, 0.9, std::nullopt, frame); });
    ASSERT_TRUE(signals);
    EXPECT_EQ(signals->kind, Kind::standard);
    EXPECT_TRUE(signals->isMain);
    EXPECT_FALSE(signals->isModal);
    EXPECT_FALSE(signals->isSticky);
    EXPECT_TRUE(signals->isNormalLevel);
    EXPECT_TRUE(signals->positionSettable);
    EXPECT_TRUE(signals->sizeSettable);
    EXPECT_TRUE(signals->hasMinimizeButton);
    EXPECT_TRUE(signals->hasEnabledZoomButton);
    EXPECT_EQ(signals->width, 900);
    EXPECT_EQ(signals->height, 700);
    EXPECT_EQ(signals->alpha, 0.9);

    // Known writability: nothing is asked; a floating layer and two Spaces show.
    program.onLane([&] { return &program.client(); });
    const std::size_t start = program.journalSize();
    const std::vector<SpaceId> two{1, 2};
    // The known writability is taken as it stands: movableOnly gives a settable position and a
    // fixed size. The two Spaces show up only as sticky here, although geometryWritability would
    // call such a window not tileable.
    signals = program.onLane(
        [&] { return program.client().windowSignals(notesWindow, two, 3, std::nullopt, Writability::movableOnly, frame); });
    ASSERT_TRUE(signals);
    EXPECT_TRUE(signals->positionSettable);
    EXPECT_FALSE(signals->sizeSettable);
    EXPECT_TRUE(signals->isSticky);
    EXPECT_FALSE(signals->isNormalLevel);
    EXPECT_TRUE(program.calls("ax.isAttributeSettable", start).empty());

    // These two values yield no signals at all, even though the window itself would answer every
    // read.
    for (auto known : {Writability::notTileable, Writability::unreadable})
        EXPECT_FALSE(program.onLane([&] { return program.client().windowSignals(notesWindow, one, 0, 1.0, known, frame); }));
}

// A failed read must not pass for a "no", or a window could be judged on signals nobody read. Only
// a missing AXMain value is tolerated: it is an answer, where an error on the same attribute makes
// the whole result absent.
TEST(AXClientReads, WindowSignalsAreAbsentWhenAReadTheyNeedFails) {
    const std::vector<SpaceId> one{1};
    struct Row {
        const char* on;
        sim::FaultSubject match;
        const char* effect;
        bool absent;
    } rows[] = {
        {"ax.copyAttribute", {{"attribute", "AXEnabled"}}, "error:-25204", true},  // the zoom button's state
        {"ax.copyAttribute", {{"attribute", "AXMain"}}, "error:-25204", true},     // a hard error
        {"ax.copyAttribute", {{"attribute", "AXMain"}}, "missing", false},         // no value is no hard error
        {"ax.isAttributeSettable", {{"attribute", "AXSize"}}, "error:-25204", true},
    };
    for (const auto& row : rows) {
        ProgramOnWorld program(axClientScenario);
        program.addFault(axFault(row.on, row.match, row.effect));
        auto signals = program.onLane([&] {
            return program.client().windowSignals(notesWindow, one, 0, 1.0, std::nullopt, Rect(0, 0, 10, 10));
        });
        EXPECT_EQ(!signals, row.absent) << row.effect;
    }
}

// A negative origin is a real place, so x -1500 and y -200 give that very frame with the size
// unchanged. A negative size, a number that is not finite, a value of the wrong type or a missing
// one leaves no frame at all; no part of it is filled in.
TEST(AXClientReads, FramesWithNonFiniteOrNegativeNumbersAreUnreadable) {
    struct Row {
        const char* attribute;
        const char* effect;
        std::optional<Rect> frame;
    } rows[] = {
        {nullptr, nullptr, Rect(40, 60, 900, 700)},
        {"AXPosition", R"(value:{"x": -1500, "y": -200})", Rect(-1500, -200, 900, 700)},  // parked or left of the primary
        {"AXPosition", R"(value:{"x": "nan", "y": 60})", std::nullopt},
        {"AXPosition", R"(value:{"x": 40, "y": "inf"})", std::nullopt},
        {"AXSize", R"(value:{"width": "inf", "height": 700})", std::nullopt},
        {"AXSize", R"(value:{"width": 900, "height": -1})", std::nullopt},
        {"AXSize", R"(value:"900x700")", std::nullopt},
        {"AXSize", "missing", std::nullopt},
    };
    for (const auto& row : rows) {
        ProgramOnWorld program(axClientScenario);
        if (row.effect) program.addFault(axFault("ax.copyAttribute", {{"attribute", row.attribute}}, row.effect));
        EXPECT_EQ(program.onLane([&] { return program.client().readFrame(notesWindow); }), row.frame)
            << (row.effect ? row.effect : "none");
    }
    // A fresh program, since those in the loop may carry a fault on the position or size.
    ProgramOnWorld program(axClientScenario);
    auto both = program.onLane([&] { return program.client().readRoleAndFrame(notesWindow, true); });
    EXPECT_EQ(both, (AXClient::RoleAndFrame{"AXWindow", Rect(40, 60, 900, 700)}));
}

TEST(AXClientReads, LayerAndAlphaComeFromTheWindowsOwnListEntry) {
    // Both windows have the same frame, so only the id tells them apart. The second leaves out
    // layer and alpha, which then read as 0 and 1.0.
    constexpr const char* scenario = R"({ "format": 1,
      "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "desktops": [1] } ],
      "apps": [ { "pid": 501, "windows": [ { "id": 11, "frame": [40, 60, 900, 700], "layer": 3, "alpha": 0.5 },
                                           { "id": 12, "frame": [40, 60, 900, 700] } ] } ],
      "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
    ProgramOnWorld program(scenario);
    using LayerAndAlpha = AXClient::LayerAndAlpha;
    EXPECT_EQ(program.onLane([&] { return program.client().windowLayerAndAlpha(11); }), (LayerAndAlpha{3, 0.5}));
    EXPECT_EQ(program.onLane([&] { return program.client().windowLayerAndAlpha(12); }), (LayerAndAlpha{0, 1.0}));
    // An id that is not in the list gives the default value, not the entry of some other window.
    EXPECT_EQ(program.onLane([&] { return program.client().windowLayerAndAlpha(99); }), LayerAndAlpha{});
    auto calls = program.calls("graphics.windowList");
    ASSERT_FALSE(calls.empty());
    // The query carries the id of the window asked for, 11 in the first call.
    EXPECT_NE(calls[0].find("(8, 11)"), std::string::npos) << calls[0];
    program.addFault(axFault("graphics.windowList", {}, "notArray"));
    // The same window gave 3 and 0.5 before; with a malformed list the result falls back to the
    // default, so the earlier reading is not reused.
    EXPECT_EQ(program.onLane([&] { return program.client().windowLayerAndAlpha(11); }), LayerAndAlpha{});
}

TEST(AXClientReads, FocusedApplicationIsTheWorldsFrontmost) {
    ProgramOnWorld program(axClientScenario);
    EXPECT_EQ(program.onLane([&] { return program.client().focusedApplicationPID(); }), 501);
    // The palette is an accessory, so the focused application need not be a regular one. The World
    // runs on before the next read so that the activation has taken effect.
    program.world.activate(502);
    program.world.runUntilIdle();
    EXPECT_EQ(program.onLane([&] { return program.client().focusedApplicationPID(); }), 502);
    // An error, a missing value and a string in place of an application element all give no pid.
    for (const char* effect : {"error:-25204", "missing", R"(value:"Palette")"}) {
        ProgramOnWorld failing(axClientScenario);
        failing.addFault(axFault("ax.copyAttribute", {{"attribute", "AXFocusedApplication"}}, effect));
        EXPECT_EQ(failing.onLane([&] { return failing.client().focusedApplicationPID(); }), std::nullopt) << effect;
    }
}

TEST(AXClientReads, RegularApplicationsLeaveOutAccessoriesAndThisProcess) {
    ProgramOnWorld program(axClientScenario);
    auto apps = program.onLane([&] { return program.client().regularApplications(); });
    std::vector<Pid> pids;
    for (const auto& app : apps) pids.push_back(app.pid);
    // The palette and the helper have windows too, but their accessory policy keeps them out,
    // which leaves the editor alone.
    EXPECT_EQ(pids, std::vector<Pid>{501});
}

}  // namespace
}  // namespace kestrune
