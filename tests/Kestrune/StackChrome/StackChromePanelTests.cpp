/*
 * Checks the two panel kinds from both sides: the state the simulated window server holds after an
 * `update`, and the options `configuration` returns before a panel exists. The card lies below
 * normal windows and lets the mouse through, while the scrollbar lies above them and takes it;
 * neither may become key or main.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {
namespace {

TEST(StackChromePanels, TheCardAndTheScrollbarPanelsAsTheWindowServerSeesThem) {
    struct Row {
        bool transient;
        std::uint32_t collection;
    };
    for (const Row& row : {Row{true, 64 | 8}, Row{false, 64}}) {
        ChromeProgram program;
        // Has to be set before the update that makes the panels. On, it adds 8 to the collection
        // bits, 64 | 8 = 72; off, 64 is left.
        program.context->benchSwitches().set(BenchSwitch::chrometransient, row.transient);
        program.update({ChromeProgram::itemOnA("s", 40)}, chromeDisplayA);
        const auto entry = program.entry("s");
        const sim::PanelState& card = program.panel(entry.backdrop->windowNumber());
        const sim::PanelState& bar = program.panel(entry.scrollbar->windowNumber());
        EXPECT_EQ(card.window.layer, -1);
        EXPECT_TRUE(card.ignoresMouse);
        EXPECT_EQ(bar.window.layer, 1);
        EXPECT_FALSE(bar.ignoresMouse);
        for (const sim::PanelState* panel : {&card, &bar}) {
            EXPECT_TRUE(panel->nonActivating);
            EXPECT_EQ(panel->collection, row.collection) << "transient " << row.transient;
            EXPECT_FALSE(panel->key);
        }
        for (const auto& made : {entry.backdrop, entry.scrollbar}) {
            EXPECT_FALSE(made->canBecomeKeyWindow());
            EXPECT_FALSE(made->canBecomeMainWindow());
        }
    }
    for (StackChromeKind kind : {StackChromeKind::backdrop, StackChromeKind::scrollbar}) {
        const PanelOptions options = StackChromePanel::configuration(kind, true);
        EXPECT_FALSE(options.opaque);
        EXPECT_FALSE(options.hasShadow);
        EXPECT_FALSE(options.floating);
        EXPECT_FALSE(options.hidesOnDeactivate);
        EXPECT_EQ(options.frame, Rect::zero());
    }
}

}  // namespace
}  // namespace kestrune
