/*
 * Checks the two results MenuBarStrip derives from a list of displays: tokens, with one token list
 * per display that has something to show, and summary, one line of text about what is current. The
 * helpers build displays with predictable labels, counts and space ids, then reduce token lists to
 * labels so that a whole capped strip can be compared at once. The number of displays passed in
 * matters to both results, since it sets the cap on tokens and decides whether the summary numbers
 * the monitors.
 */
#include "KestruneRules/Minimap/MenuBarStrip.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::menu_bar_strip_tests {

using Desktop = MenuBarStrip::Desktop;
using Fullscreen = MenuBarStrip::Fullscreen;
using Segment = MenuBarStrip::Segment;
using Token = MenuBarStrip::Token;
using Emphasis = MenuBarStrip::Emphasis;

// The label fills both leading fields, so a test in which a desktop's place and number differ has
// to build Desktop directly. The space id is 100 + label, for example 103 for desktop 3.
Desktop desktop(std::int64_t label, bool current = false, std::optional<std::int64_t> count = std::nullopt,
                std::optional<std::string> name = std::nullopt) {
    return Desktop{label, label, current, count, std::move(name), static_cast<std::uint64_t>(100 + label), std::nullopt};
}

/// A display of `n` desktops numbered from 0, the one at `current` current.
Segment display(std::string uuid, std::int64_t n, std::int64_t current = -1) {
    Segment segment{std::move(uuid), {}, {}};
    // Each desktop gets one window, so those that are not current come out as occupied. The
    // default current of -1 matches no index and leaves the display without a current desktop.
    for (std::int64_t i = 0; i < n; ++i) segment.desktops.push_back(desktop(i, i == current, 1));
    return segment;
}

// Ellipsis tokens are recognised by their emphasis rather than their text and written as three
// dots. Full-screen tokens have an empty label and show up as "".
std::vector<std::string> labels(const std::vector<Token>& tokens) {
    std::vector<std::string> out;
    for (const Token& t : tokens) out.push_back(t.emphasis == Emphasis::ellipsis ? std::string("...") : t.label);
    return out;
}

// Both ends are included: range(3, 9) gives seven labels.
std::vector<std::string> range(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(MenuBarStrip, FewerTokensPerDisplayAsDisplaysAreAdded) {
    // No displays gives the same cap as one, and from three displays on the cap stays at 4.
    EXPECT_EQ(MenuBarStrip::maxDesktops(0), 7);
    EXPECT_EQ(MenuBarStrip::maxDesktops(1), 7);
    EXPECT_EQ(MenuBarStrip::maxDesktops(2), 5);
    EXPECT_EQ(MenuBarStrip::maxDesktops(3), 4);
    EXPECT_EQ(MenuBarStrip::maxDesktops(9), 4);
}

TEST(MenuBarStrip, CappingCentresOnTheCurrentTokenAndNeverHidesASingleOne) {
    const std::vector<std::string> e{"..."};
    // With 12 desktops and the cap of 7, current 6 gives 3 to 9, three on either side. At an end
    // the window is pushed back inside, so current 9 of 10 still shows seven. An ellipsis takes a
    // place itself, so it has to stand for at least two tokens: 9 desktops around 4 would give 1
    // to 7, and the lone 0 and 8 are shown instead.
    const struct {
        const char* shows;
        std::int64_t n, current, displays;
        std::vector<std::string> labels;
    } cases[] = {
        {"one more than the cap stands", 8, 0, 1, range(0, 7)},
        {"current first", 10, 0, 1, join({range(0, 6), e})},
        {"current last", 10, 9, 1, join({e, range(3, 9)})},
        {"current in the middle", 12, 6, 1, join({e, range(3, 9), e})},
        {"single hidden tokens at both edges are shown", 9, 4, 1, range(0, 8)},
        {"no current token: from the start", 10, -1, 1, join({range(0, 6), e})},
        {"three displays, current last", 6, 5, 3, join({e, range(2, 5)})},
        {"three displays: five stand", 5, 0, 3, range(0, 4)},
    };
    for (const auto& c : cases) {
        std::vector<Segment> segments{display("A", c.n, c.current)};
        // The added displays are empty. They yield no token list, yet they count towards the cap:
        // with three displays it drops from 7 to 4.
        for (std::int64_t i = 1; i < c.displays; ++i) segments.push_back(display("other" + std::to_string(i), 0));
        const auto tokens = MenuBarStrip::tokens(segments);
        ASSERT_EQ(tokens.size(), 1u) << c.shows << ": a display with nothing adds no list";
        EXPECT_EQ(labels(tokens[0]), c.labels) << c.shows;
    }

    const auto tokens = MenuBarStrip::tokens({display("A", 12, 6)});
    // Compares the whole token, so the fields left at their defaults are checked too. Both
    // ellipses carry the same display and spoken label, whichever side they stand on.
    Token ellipsis;
    ellipsis.displayUUID = "A";
    ellipsis.label = "\xE2\x80\xA6";
    ellipsis.emphasis = Emphasis::ellipsis;
    ellipsis.axLabel = "More desktops";
    EXPECT_EQ(tokens[0].front(), ellipsis);
    EXPECT_EQ(tokens[0].back(), ellipsis);
}

TEST(MenuBarStrip, EmphasisAndSpokenLabelsOfADesktop) {
    // The count is kept on the token only when it is positive, while the spoken label also tells
    // zero ("empty") from unknown (nothing said). A long name is shortened only in the name field;
    // the spoken label keeps it in full. In the cut case, 14 letters, a flag, an accented letter
    // and x make 17 clusters, so the first 15, ending with the flag, are kept before the ellipsis.
    // An invalid byte becomes U+FFFD in both texts.
    const struct {
        const char* shows;
        Desktop desktop;
        Emphasis emphasis;
        std::optional<std::int64_t> count;
        std::string axLabel;
        std::optional<std::string> name;
    } cases[] = {
        {"current with windows", desktop(3, true, 4), Emphasis::current, 4, "Desktop 3, 4 windows, current", std::nullopt},
        {"named and empty", desktop(3, false, 0, "Mail"), Emphasis::empty, std::nullopt, "Desktop 3, Mail, empty", "Mail"},
        {"no count", desktop(3), Emphasis::unknown, std::nullopt, "Desktop 3", std::nullopt},
        {"one window", desktop(3, false, 1), Emphasis::occupied, 1, "Desktop 3, 1 window", std::nullopt},
        {"a negative count is none", desktop(3, false, -2), Emphasis::unknown, std::nullopt, "Desktop 3", std::nullopt},
        {"an empty name is none", desktop(3, false, 2, ""), Emphasis::occupied, 2, "Desktop 3, 2 windows", std::nullopt},
        {"16 characters stay whole", desktop(3, false, std::nullopt, "abcdefghijklmnop"), Emphasis::unknown,
         std::nullopt, "Desktop 3, abcdefghijklmnop", "abcdefghijklmnop"},
        {"17 become 15 and an ellipsis", desktop(3, false, std::nullopt, "abcdefghijklmnopq"), Emphasis::unknown,
         std::nullopt, "Desktop 3, abcdefghijklmnopq", "abcdefghijklmno\xE2\x80\xA6"},
        // 16 user-perceived characters of many bytes: a flag, an accent written
        // as a combining mark, a family emoji joined by zero-width joiners.
        {"counted by grapheme clusters",
         desktop(3, false, std::nullopt, "\U0001F1EB\U0001F1F7e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467abcdefghijklm"),
         Emphasis::unknown, std::nullopt,
         "Desktop 3, \U0001F1EB\U0001F1F7e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467abcdefghijklm",
         "\U0001F1EB\U0001F1F7e\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467abcdefghijklm"},
        {"cut between grapheme clusters", desktop(3, false, std::nullopt, "abcdefghijklmn\U0001F1EB\U0001F1F7e\u0301x"),
         Emphasis::unknown, std::nullopt, "Desktop 3, abcdefghijklmn\U0001F1EB\U0001F1F7e\u0301x",
         "abcdefghijklmn\U0001F1EB\U0001F1F7\xE2\x80\xA6"},
        {"invalid UTF-8 made valid", desktop(3, false, std::nullopt, "Mail\xFF"), Emphasis::unknown, std::nullopt,
         "Desktop 3, Mail\xEF\xBF\xBD", "Mail\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        const auto tokens = MenuBarStrip::tokens({Segment{"A", {c.desktop}, {}}});
        // Both sizes must hold before the single token is read.
        ASSERT_EQ(tokens.size(), 1u);
        ASSERT_EQ(tokens[0].size(), 1u);
        const Token& t = tokens[0][0];
        EXPECT_EQ(t.emphasis, c.emphasis) << c.shows;
        EXPECT_EQ(t.count, c.count) << c.shows;
        EXPECT_EQ(t.axLabel, c.axLabel) << c.shows;
        EXPECT_EQ(t.name, c.name) << c.shows;
        EXPECT_EQ(t.label, "3") << c.shows;
        EXPECT_EQ(t.spaceID, 103u) << c.shows;
    }
}

TEST(MenuBarStrip, ACurrentFullScreenDesktopTakesTheEmphasisAndTheCap) {
    Segment segment = display("A", 9, 5);
    // The empty string among the names is skipped in the spoken label, but all three pids are
    // kept. The second entry has no names and falls back to the bare "Full Screen".
    segment.fullscreen = {Fullscreen{7, {"Notes", "", "Mail"}, {41, 42, 43}, true}, Fullscreen{8, {}, {44}, false}};
    const auto tokens = MenuBarStrip::tokens({segment});
    ASSERT_EQ(tokens.size(), 1u);
    const std::vector<Token>& list = tokens[0];
    // Full-screen tokens follow the 9 desktops, which makes 11 in all with the current one at
    // index 9. Seven tokens around it are pushed back to indices 4 to 10: desktops 4 to 8 and both
    // full-screen tokens. After the leading ellipsis, desktop 5 is therefore at list[2] and the
    // current token at list[6].
    EXPECT_EQ(labels(list), join({{"..."}, range(4, 8), {"", ""}})) << "centred on the full-screen token";
    EXPECT_EQ(list[2].emphasis, Emphasis::occupied) << "the display's current desktop";
    EXPECT_EQ(list[2].axLabel, "Desktop 5, 1 window");

    Token current;
    current.displayUUID = "A";
    current.emphasis = Emphasis::current;
    current.axLabel = "Full Screen \xE2\x80\x94 Notes + Mail, current";
    current.fullscreenSpaceID = 7;
    current.pids = {41, 42, 43};
    EXPECT_EQ(list[6], current);
    EXPECT_EQ(list[7].emphasis, Emphasis::occupied);
    EXPECT_EQ(list[7].axLabel, "Full Screen");

    // With no full-screen space current, the cap centres on desktop 5 again and shows 2 to 8. The
    // trailing ellipsis now stands for the two full-screen tokens, and desktop 5 moves to index 4.
    segment.fullscreen[0].isCurrent = false;
    const auto plain = MenuBarStrip::tokens({segment});
    EXPECT_EQ(labels(plain[0]), join({{"..."}, range(2, 8), {"..."}}));
    EXPECT_EQ(plain[0][4].emphasis, Emphasis::current);
    EXPECT_EQ(plain[0][4].axLabel, "Desktop 5, 1 window, current");
}

TEST(MenuBarStrip, SummaryNamesEachDisplaysCurrentDesktop) {
    Segment second{"B", {desktop(3), desktop(4, true, 1, "Mail")}, {}};
    // Has a current desktop and a current full-screen space at once; the summary speaks of the
    // full-screen space alone.
    Segment fullscreen{"C", {desktop(1, true, 2)}, {Fullscreen{9, {"Notes", "Mail"}, {}, true}}};
    Segment bareFullscreen{"D", {}, {Fullscreen{9, {}, {}, false}, Fullscreen{10, {}, {}, true}}};
    // The "Monitor n" prefix appears only with more than one display, and n is the position in the
    // list, counting displays that have nothing current and so add no text. An unnamed desktop
    // reads "n of total", where n is the first field of Desktop, not its index: display("A", 2, 1)
    // marks the second desktop, labelled 1, and reads "Desktop 1 of 2". A named one gives its name
    // with the number in brackets. Zero windows are spoken, a missing count is left out.
    const struct {
        const char* shows;
        std::vector<Segment> segments;
        std::string summary;
    } cases[] = {
        {"one display", {Segment{"A", {desktop(1), desktop(2, true, 3), desktop(3), desktop(4), desktop(5)}, {}}},
         "Desktop 2 of 5 \xE2\x80\x94 3 windows"},
        {"the second of two, named", {display("A", 2), second}, "Monitor 2: Mail (Desktop 4) \xE2\x80\x94 1 window"},
        {"both, joined", {display("A", 2, 1), second},
         "Monitor 1: Desktop 1 of 2 \xE2\x80\x94 1 window  \xC2\xB7  Monitor 2: Mail (Desktop 4) \xE2\x80\x94 1 window"},
        {"the place on its own display, not its number",
         {display("A", 2),
          Segment{"B",
                  {Desktop{1, 3, false, 1, std::nullopt, 103, std::nullopt},
                   Desktop{2, 4, true, 1, std::nullopt, 104, std::nullopt}},
                  {}}},
         "Monitor 2: Desktop 2 of 2 \xE2\x80\x94 1 window"},
        {"0 windows are spoken", {Segment{"A", {desktop(1, true, 0)}, {}}}, "Desktop 1 of 1 \xE2\x80\x94 0 windows"},
        {"no count", {Segment{"A", {desktop(1, true)}, {}}}, "Desktop 1 of 1"},
        {"full screen current", {fullscreen}, "Full Screen \xE2\x80\x94 Notes + Mail"},
        {"full screen without names", {bareFullscreen}, "Full Screen"},
        {"nothing current", {display("A", 3)}, ""},
        {"no displays", {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuBarStrip::summary(c.segments), c.summary) << c.shows;
}

}  // namespace kestrune::menu_bar_strip_tests
