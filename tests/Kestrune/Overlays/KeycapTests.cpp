/*
 * Checks how a key chord becomes a row of drawn keycaps and how those caps look in their different
 * states. A chord is split into tokens, modifiers first, and its view builds one cap per token.
 * The lighting and colour checks read the built node tree directly. Sizes and the victory pop
 * depend on layout or time, so their tests put the view into a host whose clock they supply.
 */
#include "Kestrune/Overlays/Keycap.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

constexpr ViewColor keycapAccent{0, 0.48, 1, 1};

std::vector<std::string> labelsOf(const std::vector<ChordToken>& tokens) {
    std::vector<std::string> out;
    for (const auto& token : tokens) out.push_back(token.label);
    return out;
}

// The label sits two levels down, as the first child of the cap's first child. If a change to the
// cap's nesting removes either child, at() throws instead of reading out of range.
const ViewNode& capLabel(const ViewNode& cap) { return cap.children.at(0).children.at(0); }

TEST(ChordView, TokensComeInControlOptionShiftCommandOrderThenTheKey) {
    // The modifiers are written in the reverse of the expected order, so the order checked is the
    // one tokens() gives them. Key code 0 is labelled A.
    ChordView all{KeyChord{0, KeyModifiers::command.rawValue | KeyModifiers::shift.rawValue |
                                 KeyModifiers::option.rawValue | KeyModifiers::control.rawValue}};
    const auto tokens = all.tokens();
    EXPECT_EQ(labelsOf(tokens), (std::vector<std::string>{"\u2303", "\u2325", "\u21E7", "\u2318", "A"}));
    for (std::size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(tokens[i].id, static_cast<std::int64_t>(i));
    EXPECT_EQ(tokens[0].role, ChordToken::Role(ChordToken::Modifier{KeyModifiers::control}));
    EXPECT_EQ(tokens[4].role, ChordToken::Role(ChordToken::Key{}));
    EXPECT_NE(tokens[0].role, tokens[4].role);

    EXPECT_EQ(labelsOf(ChordView{KeyChord{0, 0}}.tokens()), (std::vector<std::string>{"A"}));
    // Code 200 has no label of its own, so the token spells out the number instead of leaving the
    // cap blank.
    EXPECT_EQ(labelsOf(ChordView{KeyChord{200, 0}}.tokens()), (std::vector<std::string>{"key200"}));
}

TEST(ChordView, CapsLightFromWhatIsHeldAndAllOfThemOnVictory) {
    const KeyChord optionCommandA{0, KeyModifiers::option.rawValue | KeyModifiers::command.rawValue};
    const auto lit = [&](ChordView view) {
        std::vector<bool> out;
        // A white label is taken as the sign of a lit cap. For this chord the results stand for
        // Option, Command and A, in that order.
        for (const auto& cap : view.build("chord", keycapAccent).children)
            out.push_back(capLabel(cap).foreground == UX::white);
        return out;
    };
    // Shift is held but is not part of the chord: the two matching caps light all the same, and
    // the A cap waits for the key itself.
    ChordView more{optionCommandA, KeyModifiers{KeyModifiers::option, KeyModifiers::command, KeyModifiers::shift}};
    EXPECT_EQ(lit(more), (std::vector<bool>{true, true, false}));
    ChordView fewer{optionCommandA, KeyModifiers::command};
    EXPECT_EQ(lit(fewer), (std::vector<bool>{false, true, false}));
    // The pressed key lights its own cap with no modifier held, so the caps are judged one by one
    // and not as a chord.
    ChordView pressed{optionCommandA, KeyModifiers(), true};
    EXPECT_EQ(lit(pressed), (std::vector<bool>{false, false, true}));
    ChordView victory{optionCommandA, KeyModifiers(), false, true, true};
    EXPECT_EQ(lit(victory), (std::vector<bool>{true, true, true}));
}

TEST(KeycapView, SizesFacesAndBorders) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    struct Case {
        const char* what;
        KeycapView cap;
        Size least;
    };
    const Case cases[] = {
        {"normal", KeycapView{"A"}, {34, 24}},
        {"prominent", KeycapView{"A", false, false, false, 0, 0, true}, {46, 36}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The builder refers to the loop's current case, so the checks on the tree have to come
        // before the next case replaces the root.
        host.setRoot([&] { return c.cap.build("cap", keycapAccent); });
        EXPECT_EQ(host.tree().frame.size, c.least);
        EXPECT_EQ(capLabel(*host.tree().node).text->runs[0].size, c.cap.prominent ? 17 : 13);
    }
    // A longer label widens the cap, never heightens it.
    host.setRoot([] { return KeycapView{"Return"}.build("cap", keycapAccent); });
    EXPECT_GT(host.tree().frame.size.width, 34);
    EXPECT_EQ(host.tree().frame.size.height, 24);

    // Lit, even as a ghost: the selected-card face and a clear border.
    for (const bool ghost : {false, true}) {
        const ViewNode lit = KeycapView{"A", true, ghost}.build("cap", keycapAccent);
        EXPECT_EQ(lit.backgrounds, selectionHighlight(6, keycapAccent));
        ASSERT_EQ(lit.overlays.size(), 1u);
        EXPECT_EQ(lit.overlays[0].stroke, (ViewColor{0, 0, 0, 0}));
        EXPECT_EQ(lit.overlays[0].strokeWidth, 0.75);
        EXPECT_EQ(capLabel(lit).foreground, UX::white);
        EXPECT_EQ(lit.styleAnimation, std::optional<ViewAnimation>(UX::quickEaseOut)) << "lighting eases";
    }
    const ViewNode ghost = KeycapView{"\u00B7", false, true}.build("cap", keycapAccent);
    EXPECT_EQ(ghost.backgrounds.at(0).fill, UX::white10);
    EXPECT_EQ(ghost.backgrounds.at(0).opacity, 0.5);
    EXPECT_EQ(ghost.overlays.at(0).stroke, withOpacity(UX::white14, 0.6));
    EXPECT_EQ(capLabel(ghost).foreground, UX::textTertiary);
    const ViewNode plain = KeycapView{"A"}.build("cap", keycapAccent);
    EXPECT_EQ(plain.overlays.at(0).stroke, UX::white24);
    EXPECT_EQ(capLabel(plain).foreground, UX::textPrimary);
}

// A tick change pops cap i to 1.14 after i × 0.05 s and back; none at first
// appearance, none with reduce motion.
TEST(KeycapView, TheVictoryPopStaggersAndReduceMotionStopsIt) {
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduce motion" : "motion");
        TextSystem text;
        double now = 0;
        std::int64_t tick = 0;
        ViewHost host(text, [&] { return now; });
        ChordView view{KeyChord{0, KeyModifiers::command.rawValue}};
        view.victory = true;
        view.reduceMotion = reduceMotion;
        host.setRoot([&] {
            // The builder reads tick at each rebuild, so changing the variable and then rebuilding
            // is what sets off the pop.
            view.victoryTick = tick;
            return view.build("chord", keycapAccent);
        });
        // The victory flag is already set here, yet nothing moves: the pop depends on the tick
        // changing, not on the flag.
        EXPECT_EQ(host.presentedScale("chord.0"), 1);
        EXPECT_FALSE(host.isAnimating());

        tick = 1;
        host.rebuild();
        now = 0.04;  // cap 1 waits until 0.05 s
        EXPECT_EQ(host.presentedScale("chord.1"), 1);
        double peak0 = 1, peak1 = 1;
        // Time goes back to 0 and is sampled every 5 ms for 2 s, fine enough to catch both peaks
        // and long enough for the springs to settle. After the loop now stays at about 2, and the
        // closing checks rely on that.
        for (now = 0; now < 2; now += 0.005) {
            peak0 = std::max(peak0, host.presentedScale("chord.0"));
            peak1 = std::max(peak1, host.presentedScale("chord.1"));
        }
        if (reduceMotion) {
            EXPECT_EQ(peak0, 1);
            EXPECT_EQ(peak1, 1);
        } else {
            // The spring overshoots 1.14 on its way there.
            EXPECT_GT(peak0, 1.14);
            EXPECT_GT(peak1, 1.14);
        }
        EXPECT_EQ(host.presentedScale("chord.0"), 1);
        EXPECT_FALSE(host.isAnimating());
    }
}

}  // namespace
}  // namespace kestrune
