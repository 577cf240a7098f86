/*
 * Builds section, release and window views from hand-made release notes and checks the plain
 * values that body() returns. A note passes down through three levels: the window yields a block
 * for the release, the block yields sections, and a section yields rows whose text is split into
 * Markdown runs. The tests follow that path from the bottom up and end with the button's callback.
 */
#include "Kestrune/Shell/WhatsNewView.hpp"

#include <gtest/gtest.h>

// What the what's-new window draws: section styles, item Markdown, blocks.

namespace kestrune {
namespace {

TEST(WhatsNewView, SectionStylesByKindInAnyCase) {
    struct Case {
        std::string kind;
        std::string symbol;
        WhatsNewTint colour;
        std::string label;
    };
    // The kinds come in mixed case, while the expected label is capitalised whatever the input:
    // "REMOVED" gives "Removed". The last row is a kind with no style of its own; it falls back to
    // a plain circle in the tertiary text colour and still has both words capitalised.
    const std::vector<Case> cases{
        {"added", "plus.circle.fill", SystemColor::green, "Added"},
        {"Fixed", "wrench.adjustable.fill", UX::amber, "Fixed"},
        {"changed", "arrow.triangle.2.circlepath", UX::accent, "Changed"},
        {"REMOVED", "minus.circle.fill", UX::softRed, "Removed"},
        {"deprecated", "exclamationmark.triangle.fill", UX::amber, "Deprecated"},
        {"SECURITY", "lock.shield.fill", SystemColor::green, "Security"},
        {"known ISSUES", "circle.fill", UX::textTertiary, "Known Issues"},
    };
    for (const Case& c : cases) {
        const SectionBlock::Body body = SectionBlock{ReleaseSection{c.kind, {"one"}}}.body();
        EXPECT_EQ(body.symbol.name, c.symbol) << c.kind;
        EXPECT_EQ(body.symbol.colour, c.colour) << c.kind;
        EXPECT_EQ(body.label.colour, c.colour) << c.kind;
        ASSERT_EQ(body.label.runs.size(), 1u);
        EXPECT_EQ(body.label.runs[0].text, c.label);
        EXPECT_EQ(body.label.size, 10.5);
        EXPECT_EQ(body.label.tracking, 0.4);
    }
}

TEST(WhatsNewView, ItemsAreInlineMarkdownOrShownAsWritten) {
    using R = MarkdownRun;
    // The fields of a run are read by position: text, strong, emphasis, code, link. The space
    // after a closing marker stays with the next run, so joining the runs gives back the spacing.
    EXPECT_EQ(markdownRuns("**Faster** scrolling"), (std::vector<R>{{"Faster", true}, {" scrolling"}}));
    EXPECT_EQ(markdownRuns("_now_ with `kestrune config` and [docs](https://example.org)"),
              (std::vector<R>{{"now", false, true},
                              {" with "},
                              {"kestrune config", false, false, true},
                              {" and "},
                              {"docs", false, false, false, "https://example.org"}}));
    // Unbalanced markers are literal text.
    EXPECT_EQ(markdownRuns("**half bold"), (std::vector<R>{{"**half bold"}}));
    // What is not one paragraph of inline text shows as written.
    for (const std::string line : {"# Heading", "- listed", "<b>raw</b> html", "> quoted", "one\n\ntwo"})
        EXPECT_EQ(markdownRuns(line), (std::vector<R>{{line}})) << line;
}

TEST(WhatsNewView, BlocksAndWindowTexts) {
    ReleaseNote full{"1.5", 42, "2026-12-01", "Faster everything", {{"added", {"**A**", "b"}}}};
    const ReleaseBlock::Body body = ReleaseBlock{full}.body();
    EXPECT_EQ(body.version.runs, std::vector<MarkdownRun>{{"1.5"}});
    EXPECT_EQ(body.version.size, 15);
    EXPECT_TRUE(body.version.rounded);
    ASSERT_TRUE(body.date && body.headline);
    EXPECT_EQ(body.date->colour, WhatsNewTint(UX::textTertiary));
    EXPECT_TRUE(body.headline->wraps);
    ASSERT_EQ(body.sections.size(), 1u);
    const SectionBlock::Body section = body.sections[0].body();
    ASSERT_EQ(section.rows.size(), 2u);
    EXPECT_EQ(section.rows[0].bullet.runs, std::vector<MarkdownRun>{{"•"}});
    EXPECT_TRUE(section.rows[0].item.runs[0].strong);

    // A date and headline left out of the note must be absent from the body, not present as empty
    // lines.
    const ReleaseBlock::Body bare = ReleaseBlock{ReleaseNote{"1.4", 41, {}, {}, {}}}.body();
    EXPECT_FALSE(bare.date);
    EXPECT_FALSE(bare.headline);

    // The callback counts through a reference, so a press that closed twice would show as 2.
    int closed = 0;
    WhatsNewView view{{full}, [&] { ++closed; }};
    const WhatsNewView::Body window = view.body();
    EXPECT_EQ(window.title.runs, std::vector<MarkdownRun>{{"What's New in Kestrune"}});
    EXPECT_EQ(window.headerSymbol.colour, WhatsNewTint(UX::accent));
    EXPECT_EQ(window.background, UX::panelBase);
    EXPECT_EQ(window.button.title, "Got it");
    EXPECT_TRUE(window.button.defaultAction);
    ASSERT_EQ(window.blocks.size(), 1u);
    view.pressGotIt();
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace kestrune
