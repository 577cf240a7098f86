#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "tests/KestruneRules/Recovery/CheckpointFixtures.hpp"

namespace kestrune::checkpoint_coding_tests {

using namespace fixtures;

// Every field set, so a round trip exercises every coder.
Checkpoint fullCheckpoint() {
    Checkpoint cp("boot-1:ws-2");
    Canvas c = canvas("U1", {7, 9});
    c.desktop.index = 2;
    c.desktop.id = 44;
    c.windows[0].bundle = "com.example.editor";
    c.windows[0].savedWidth = 612.5;
    c.windows[1].floating = true;
    c.windows[1].autoStretched = true;
    c.windows[1].floatFrame = Rect{10, 20, 300, 200.5};
    Lane l = lane("L1", {7, 9}, {"com.example.editor", std::nullopt});
    l.name = "Work";
    l.nameSource = "user";
    l.heightFraction = 0.6;
    l.centeringMode = "alwaysCenter";
    l.smart = true;
    Stack s = stack("S1", {7, 9}, {0.5, std::nullopt});
    s.scrollOffset = 12;
    s.nativeFullscreenWindowIDs = IDs{9};
    l.stacks = std::vector{s};
    c.board.lanes = {l};
    c.lanesEnabled = true;
    c.laneSavedHeight = {{"L1", 420}};
    c.laneSelected = {{"L1", 7}};
    c.stackWidth = {{"S1", 640}};
    c.stackSavedFraction = {{7, 0.5}, {9, std::nullopt}};
    c.stackSelected = {{"S1", 9}};
    c.groups = {{7, "G1"}, {9, "G1"}};
    c.scrollOffset = -35.25;
    c.verticalOffset = 8;
    c.selected = {9, 7};
    c.activeLane = "L1";
    c.axis = Axis::vertical;
    cp.canvases.emplace(c.desktop.key(), c);
    cp.current.emplace("D", c.desktop);
    cp.frozen = {"D:U1"};
    cp.frozenCurrent = {"D"};
    cp.pendingWindows = {7};
    cp.frozenWindows = {{"D:U1", {7, 9}}};
    cp.generation = 3;
    return cp;
}

std::string encoded(const Checkpoint& cp) {
    auto text = encodeRecord(cp);
    EXPECT_TRUE(text) << text.error().message();
    return text ? *text : std::string();
}

TEST(CheckpointCoding, WindowTextHasSortedKeysBase64AndNoAbsentMembers) {
    Window w = window(7, 640);
    w.floatFrame = Rect{1, 2, 3, 4.5};
    auto text = encodeRecord(w);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              R"({"autoStretched":false,"floatFrame":[[1,2],[3,4.5]],"floating":false,"id":7,"pid":107,)"
              R"("process":{"microseconds":7,"seconds":1700000000},"reference":"AQc=","width":640})");
}

TEST(CheckpointCoding, WindowKeyedMapsAreFlatKeyValueArrays) {
    Canvas c = canvas("U", {});
    c.stackSavedFraction = {{7, 0.5}, {9, std::nullopt}};
    c.groups = {{3, "G"}};
    const JSONValue json = c.toJSON();
    EXPECT_EQ(*json.find("stackSavedFraction"), JSONValue(JSONArray{7, 0.5, 9, nullptr}));
    EXPECT_EQ(*json.find("groups"), JSONValue(JSONArray{3, "G"}));
    EXPECT_EQ(json.find("activeLane"), nullptr);
    EXPECT_EQ(*json.find("axis"), JSONValue("horizontal"));
}

TEST(CheckpointCoding, FullCheckpointRoundTrips) {
    const Checkpoint cp = fullCheckpoint();
    const std::string text = encoded(cp);
    auto back = decodeRecord<Checkpoint>(text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, cp);
    EXPECT_EQ(encoded(*back), text);
}

TEST(CheckpointCoding, MissingOptionalMembersReadAsAbsent) {
    Checkpoint cp = fullCheckpoint();
    std::string text = encoded(cp);
    for (const std::string member : {R"("activeLane":"L1",)", R"("bundle":"com.example.editor",)",
                                     R"("savedWidth":612.5,)", R"("floatFrame":[[10,20],[300,200.5]],)"}) {
        const auto at = text.find(member);
        ASSERT_NE(at, std::string::npos) << member;
        text.erase(at, member.size());
    }
    auto back = decodeRecord<Checkpoint>(text);
    ASSERT_TRUE(back) << back.error().message();
    Canvas& c = back->canvases.at("D:U1");
    EXPECT_FALSE(c.activeLane);
    EXPECT_FALSE(c.windows[0].bundle);
    EXPECT_FALSE(c.windows[0].savedWidth);
    EXPECT_FALSE(c.windows[1].floatFrame);
}

TEST(CheckpointCoding, DamagedDocumentsFailAndGiveAFreshCheckpoint) {
    const std::string good = encoded(fullCheckpoint());
    struct Case {
        const char* what;
        std::string from;
        std::string to;
    };
    const std::vector<Case> cases = {
        {"no generation", R"(,"generation":3)", ""},
        {"fractional generation", R"("generation":3)", R"("generation":3.5)"},
        {"negative generation", R"("generation":3)", R"("generation":-1)"},
        {"pid beyond 32 bits", R"("pid":107)", R"("pid":2147483648)"},
        {"window id beyond 32 bits", R"("id":7,"pid")", R"("id":4294967296,"pid")"},
        {"text for a number", R"("width":500)", R"("width":"500")"},
        {"null for a required number", R"("scrollOffset":-35.25)", R"("scrollOffset":null)"},
        {"invalid Base64", R"("reference":"AQc=")", R"("reference":"AQc")"},
        {"Base64 outside the alphabet", R"("reference":"AQc=")", R"("reference":"AQ-_")"},
        {"rectangle of one pair", R"([[10,20],[300,200.5]])", R"([[10,20]])"},
        {"rectangle of flat numbers", R"([[10,20],[300,200.5]])", R"([10,20,300,200.5])"},
        {"rectangle pair of three", R"([[10,20],[300,200.5]])", R"([[10,20,1],[300,200.5]])"},
        {"odd flat map", R"("groups":[7,"G1",9,"G1"])", R"("groups":[7,"G1",9])"},
        {"unknown axis", R"("axis":"vertical")", R"("axis":"diagonal")"},
        {"set of texts holding a number", R"("frozen":["D:U1"])", R"("frozen":[1])"},
        {"object for a list", R"("selected":[9,7])", R"("selected":{"a":9})"},
        {"not JSON at all", good, "{\"epoch\":"},
        {"deep nesting", good, std::string(100000, '[') + std::string(100000, ']')},
        {"array at the top", good, "[]"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(decodeRecord<Checkpoint>(text)) << c.what;
        EXPECT_EQ(Checkpoint::restored(text, "boot-1:ws-2"), Checkpoint("boot-1:ws-2")) << c.what;
    }
}

TEST(CheckpointCoding, RestoredAdoptsOnlyAUsableCheckpoint) {
    const Checkpoint cp = fullCheckpoint();
    const std::string text = encoded(cp);
    EXPECT_EQ(Checkpoint::restored(text, "boot-1:ws-2"), cp);
    EXPECT_EQ(Checkpoint::restored(text, "boot-1:ws-3"), Checkpoint("boot-1:ws-3"));
    EXPECT_EQ(Checkpoint::restored(text, "boot-1:?"), Checkpoint("boot-1:?"));
    EXPECT_EQ(Checkpoint::restored(std::nullopt, "boot-1:ws-2"), Checkpoint("boot-1:ws-2"));
}

// One NaN from a failed read must not make every later save fail.
TEST(CheckpointCoding, NonFiniteNumbersNeverEnterTheCheckpoint) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    Checkpoint cp("s");
    Canvas saved = canvas("U", {1, 2});
    saved.scrollOffset = 40;
    saved.stackWidth = {{"S", 300}};
    saved.board.lanes = {lane("L", {1, 2})};
    saved.board.lanes[0].scrollOffset = 5;
    cp.update(saved, true);

    Canvas live = saved;
    live.windows[0].width = nan;
    live.windows[0].savedWidth = inf;
    live.windows[1].floatFrame = Rect::null();
    live.scrollOffset = -inf;
    live.verticalOffset = nan;
    live.stackWidth["S"] = nan;
    live.stackWidth["T"] = inf;
    live.stackSavedFraction = {{1, nan}};
    live.board.lanes[0].scrollOffset = nan;
    live.board.lanes[0].heightFraction = inf;
    cp.update(live, false);
    const Canvas& stored = cp.canvases.at("D:U");
    EXPECT_EQ(stored.windows[0].width, 500);       // kept from before
    EXPECT_FALSE(stored.windows[0].savedWidth);     // optional: left out
    EXPECT_FALSE(stored.windows[1].floatFrame);
    EXPECT_EQ(stored.scrollOffset, 40);
    EXPECT_EQ(stored.verticalOffset, 0);            // nothing earlier: 0
    EXPECT_EQ(stored.stackWidth.at("S"), 300);
    EXPECT_EQ(stored.stackWidth.at("T"), 0);
    EXPECT_EQ(stored.stackSavedFraction.at(1), std::nullopt);
    EXPECT_EQ(stored.board.lanes[0].scrollOffset, 5);
    EXPECT_FALSE(stored.board.lanes[0].heightFraction);

    // The edits path: a NaN width keeps the saved one, a NaN share becomes absent.
    Canvas before = stored;
    Canvas after = stored;
    after.windows[1].width = nan;
    after.windows[1].savedWidth = nan;
    after.scrollOffset = inf;
    after.stackSavedFraction = {{2, nan}};
    Stack s = stack("S", {1, 2}, {nan, 0.5});
    s.scrollOffset = nan;
    after.board.lanes[0].stacks = std::vector{s};
    cp.applyEdits(before, after);
    const Canvas& edited = cp.canvases.at("D:U");
    EXPECT_EQ(edited.windows[1].width, 500);
    EXPECT_FALSE(edited.windows[1].savedWidth);
    EXPECT_EQ(edited.scrollOffset, 40);
    EXPECT_EQ(edited.stackSavedFraction.at(2), std::nullopt);
    ASSERT_TRUE(edited.board.lanes[0].stacks);
    EXPECT_EQ(edited.board.lanes[0].stacks->at(0).fractions, (std::vector<std::optional<double>>{std::nullopt, 0.5}));
    EXPECT_EQ(edited.board.lanes[0].stacks->at(0).scrollOffset, 0);

    EXPECT_TRUE(encodeRecord(cp)) << "every save still encodes";
}

}  // namespace kestrune::checkpoint_coding_tests
