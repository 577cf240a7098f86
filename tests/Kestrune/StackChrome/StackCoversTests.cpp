/*
 * Checks which rectangles are reported as covering a window stack, given the window server's list
 * and a set of window numbers to leave out. One test uses the program's own scrollbar and card;
 * the others build a JSON list, install it as the next answer and compare the result. Covers keeps
 * two outcomes apart: an empty list means a readable answer with no cover in it, while nullopt
 * means the answer could not be read.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {
namespace {

using Covers = std::optional<std::vector<Rect>>;

Covers coversOf(ChromeProgram& p, const std::set<WindowNumber>& excluding = {}) {
    return p.ask([&] { return p.chrome->stackCovers(excluding); });
}

/// The window server's answer replaced by `entries` (JSON) for the next read.
void answerWith(ChromeProgram& p, const std::string& entries) {
    // The trailing 1 limits the replacement to a single read, so a test has to install its list
    // immediately before the query it is meant for.
    p.addFault(axFault("graphics.windowList", {}, ("value:" + entries).c_str(), 1));
}

// Number and layer are passed as raw JSON text rather than integers, so a caller can produce a
// fraction, a quoted string or a value beyond 32 bits. An empty string leaves the key out
// altogether, which differs from a key with a bad value.
std::string entry(const std::string& number, const std::string& layer, const Rect& r, const std::string& owner = "App") {
    char bounds[160];
    std::snprintf(bounds, sizeof bounds, R"({"X": %g, "Y": %g, "Width": %g, "Height": %g})", r.minX(), r.minY(),
                  r.width(), r.height());
    std::string out = "{";
    if (!number.empty()) out += R"("kCGWindowNumber": )" + number + ", ";
    if (!layer.empty()) out += R"("kCGWindowLayer": )" + layer + ", ";
    return out + R"("kCGWindowOwnerName": ")" + owner + R"(", "kCGWindowBounds": )" + bounds + "}";
}

TEST(StackCovers, TheProgramsScrollbarCoversItsStackButTheCardLetsTheMouseThrough) {
    ChromeProgram p;
    p.now([&] { p.context->chromeHostingRefused = true; });
    p.update({ChromeProgram::itemOnA("s", 100)}, chromeDisplayA);
    const auto entry = p.entry("s");
    ASSERT_TRUE(entry.scrollbar);
    // The covers are read before the two frames, and the comparison below is exact, so nothing may
    // move the bar or the card between these calls.
    const Covers covers = coversOf(p);
    ASSERT_TRUE(covers);
    const Rect bar = p.ask([&] { return entry.scrollbar->frame(); });
    const Rect card = p.ask([&] { return entry.backdrop->frame(); });
    EXPECT_NE(std::find(covers->begin(), covers->end(), bar), covers->end());
    EXPECT_EQ(std::find(covers->begin(), covers->end(), card), covers->end());
    // Excluded, it is no cover either; and then nothing is: an empty list, not none.
    EXPECT_EQ(coversOf(p, {entry.scrollbar->windowNumber()}), Covers(std::vector<Rect>{}));
}

TEST(StackCovers, EachDescriptionCountsOnItsOwnInTheWindowServersOrder) {
    ChromeProgram p;
    const Rect over{300, 200, 400, 300};
    const Rect a = chromeFrameA;
    // Unusable descriptions sit between usable ones, so the test also shows that a bad one is
    // skipped without ending the scan. Windows 700, 705, 706 and 712 survive, in that order.
    const std::vector<std::string> entries{
        entry("700", "3", over),                                                // a floating window: a cover
        entry("701", "0", {0, 0, 500, 900}),                                    // tiled: excluded
        entry("702", "-1", over),                                               // below the normal layer
        entry("703", "-20", a, "Control Center"),                               // ditto, whatever the owner
        entry("704", "25", {a.minX() + 1, 0, a.width() - 1, 40}, "Control Center"),  // 1 narrower: an overlay
        entry("705", "25", {a.minX(), 0, a.width() - 2, 40}, "Control Center"),      // 2 narrower: a cover
        entry("706", "25", {1300, 0, 300, 900}, "Notification Center"),         // a side panel: a cover
        entry("", "0", over),                                                   // no number
        entry("707", "", over),                                                 // no layer
        entry("708", "\"0\"", over),                                            // a layer of text
        entry("709", "1.5", over),                                              // not a whole layer
        entry("4294967296", "0", over),                                         // beyond 32 bits
        R"({"kCGWindowNumber": 710, "kCGWindowLayer": 0, "kCGWindowBounds": {"X": 1, "Y": 2, "Width": 3}})",
        R"({"kCGWindowNumber": 711, "kCGWindowLayer": 0})",
        entry("712", "0", {1700, 100, 200, 100}),                               // on display B: a cover
    };
    std::string list = "[";
    // The list starts as a lone bracket of size 1, so the separator is left out before the first
    // entry only.
    for (const std::string& one : entries) list += (list.size() > 1 ? ", " : "") + one;
    answerWith(p, list + "]");
    const std::vector<Rect> expected{over, {a.minX(), 0, a.width() - 2, 40}, {1300, 0, 300, 900},
                                     {1700, 100, 200, 100}};
    EXPECT_EQ(coversOf(p, {701}), Covers(expected));
}

TEST(StackCovers, AListThatCannotBeReadGivesNothing) {
    // An element that is no dictionary, here the 7, voids the whole list, whereas a dictionary
    // with missing keys merely drops out, as in the test above.
    for (const char* effect : {"null", "notArray", R"(value:[{"kCGWindowNumber": 1, "kCGWindowLayer": 0}, 7])"}) {
        ChromeProgram p;
        p.addFault(axFault("graphics.windowList", {}, effect, 1));
        EXPECT_EQ(coversOf(p), std::nullopt) << effect;
        // The fault was used up by the first read, so the second reaches the ordinary answer: a
        // failure must not be remembered.
        EXPECT_TRUE(coversOf(p)) << effect << ": read again";
    }
}

}  // namespace
}  // namespace kestrune
