/*
 * Feeds one StoredCheckpointReading an ordered run of checkpoint texts and compares each answer
 * with decoding that whole text from scratch. The reader keeps its last reading, so a case
 * exercises the step from the text before it, and reordering cases changes what they cover. Texts
 * come from edits to one shared checkpoint, which add up, or from a piece replaced in an encoded
 * text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/Kestrune/Randomised/StoredCheckpointReading.hpp"

namespace kestrune {
namespace {

// The uuid becomes the end of the canvas key: "B" is found under "D:B". The fixed width gives the
// replacements below a known piece of text.
LayoutRecovery::Canvas readingCanvas(const std::string& uuid, std::vector<std::uint32_t> windows, double scroll = 0) {
    LayoutRecovery::Canvas canvas(LayoutRecovery::Desktop{"D", uuid, 0, 1}, Axis{});
    for (std::uint32_t id : windows) {
        LayoutRecovery::Window window;
        window.id = id;
        window.pid = 7;
        window.width = 400;
        canvas.windows.push_back(window);
    }
    canvas.scrollOffset = scroll;
    return canvas;
}

std::string textOf(const LayoutRecovery::Checkpoint& checkpoint) { return *WireCoder::encode(checkpoint.toJSON()); }

// Changes the first occurrence only. A missing piece fails the test but returns the text
// unchanged, so a case cannot quietly run on an unbroken text.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// One reader through a run's stored texts: each answer is the one decoding the
// whole text gives, while a text that changed a canvas or two decodes those alone.
TEST(StoredCheckpointReading, EveryAnswerIsTheWholeTextsAndOnlyChangedCanvasesAreDecoded) {
    LayoutRecovery::Checkpoint checkpoint("boot:one");
    checkpoint.generation = 4;
    // The gaps between B, D and F leave room for later keys that sort before, between and after
    // them.
    for (const char* uuid : {"B", "D", "F"}) checkpoint.update(readingCanvas(uuid, {1}), false);
    const std::string three = textOf(checkpoint);

    const auto edited = [&](auto edit) {
        edit(checkpoint);
        return textOf(checkpoint);
    };
    struct Case {
        const char* what;
        std::string text;
        std::string epoch = "boot:one";
        /// The canvases decoded; none: the answer alone is compared.
        std::optional<std::size_t> decoded;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* what, std::string text, std::string epoch = "boot:one",
                         std::optional<std::size_t> decoded = std::nullopt) {
        cases.push_back(Case{what, std::move(text), std::move(epoch), decoded});
    };
    add("the first text, read whole", three, "boot:one", 3);
    // An identical text returns early without resetting the count, so it still reads 3 rather than
    // 0.
    add("the same text again", three, "boot:one", 3);
    add("the middle canvas scrolled", edited([](auto& c) { c.canvases.at("D:D").scrollOffset = 80; }), "boot:one", 1);
    add("the generation alone", edited([](auto& c) { c.generation = 5; }), "boot:one", 0);
    // "D:A" sorts before the old members and "D:G" after them, so neither finds an old text, while
    // B, D and F are matched and kept.
    add("a canvas added first and one last", edited([](auto& c) {
            c.update(readingCanvas("A", {2}), false);
            c.update(readingCanvas("G", {3, 4}), false);
        }),
        "boot:one", 2);
    add("a canvas removed", edited([](auto& c) { c.canvases.erase("D:F"); }), "boot:one", 0);
    add("the first and the last canvas changed, frozen", edited([](auto& c) {
            c.canvases.at("D:A").scrollOffset = 1;
            c.canvases.at("D:G").scrollOffset = 2;
            c.freeze();
        }),
        "boot:one", 2);
    // The text is unchanged, but a different epoch keeps the last generation from being reused.
    add("another session's", textOf(checkpoint), "boot:two");
    add("back to this session", textOf(checkpoint));
    const std::string good = textOf(checkpoint);
    add("a canvas that does not decode", replaced(good, R"("width":400)", R"("width":"wide")"));
    // A failed reading is not indexed, so the text after it is read whole.
    add("decodes again", good);
    add("a canvas twice", replaced(good, R"("D:B":)", R"("D:A":)"));
    add("blanks between the canvases", replaced(good, R"(},"D:D":)", R"(}, "D:D":)"));
    add("an escaped key", replaced(good, R"("D:D":)", R"("D:\u0044":)"));
    add("cut short", good.substr(0, good.size() / 2));
    add("the rest broken", replaced(good, R"("generation":)", R"("generation":-)"));
    add("not an object", "[]");
    add("whole again", good);
    // The rest changed beside frozen keys whose text stays.
    add("a pending window more", edited([](auto& c) { c.pendingWindows.insert(77); }), "boot:one", 0);
    const std::string pending = textOf(checkpoint);
    // The list already holds 77, so the added entry leaves well-formed JSON and only the decoding
    // of "x" is at stake.
    add("pending windows that do not decode", replaced(pending, R"("pendingWindows":[)", R"("pendingWindows":["x",)"));
    add("pending windows decode again", pending);
    add("frozen keys that do not decode", replaced(pending, R"("frozen":[)", R"("frozen":[1,)"));
    add("a frozen window's list that does not decode", replaced(pending, R"("frozenWindows":{"D:A":[)", R"("frozenWindows":{"D:A":["x",)"));
    add("a member more after the rest", replaced(pending, R"(,"generation":)", R"(,"extra":[1],"generation":)"));
    add("whole again", good);
    // The pending window is back as well, but changes outside the canvases do not count, so the
    // answer is 1.
    add("a window added to the middle canvas",
        edited([](auto& c) { c.canvases.at("D:D").windows.push_back(readingCanvas("D", {9}).windows.front()); }),
        "boot:one", 1);
    // The reader puts a lone canvas back inside its two enclosing objects, so its nesting is as
    // deep as in the whole text.
    add("a canvas nested too deep",
        replaced(good, R"("width":400)", R"("width":400,"extra":)" + std::string(509, '[') + std::string(509, ']')));

    StoredCheckpointReading reading;
    for (const Case& c : cases) {
        const auto whole = StoredCheckpointReading::wholeGeneration(c.text, c.epoch);
        EXPECT_EQ(reading.generation(c.text, c.epoch), whole) << c.what;
        if (c.decoded) {
            EXPECT_EQ(reading.canvasesDecoded(), *c.decoded) << c.what;
        }
    }
    // The loop only compares two answers; these pin the reference itself to known results. The
    // indexes count the add calls above, so a case inserted earlier shifts them.
    EXPECT_EQ(StoredCheckpointReading::wholeGeneration(cases[2].text, "boot:one"), 4u);
    EXPECT_FALSE(StoredCheckpointReading::wholeGeneration(cases[9].text, "boot:one")) << "the broken canvas";
}

}  // namespace
}  // namespace kestrune
