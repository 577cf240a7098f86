#include "Kestrune/MenuBar/StripIconPicker.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "KestruneRules/SmartStrips/SmartStripIcon.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

struct PickerScene {
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    std::shared_ptr<StripIconPicker::Selection> selection = std::make_shared<StripIconPicker::Selection>();
    int changes = 0;

    explicit PickerScene(std::string current) {
        selection->icon = std::move(current);
        host.setRoot([this] {
            StripIconPicker::Grid grid{selection, [this] { ++changes; }};
            return grid.build(StripIconPicker::accessoryWidth);
        });
    }
    const PlacedNode& cell(const std::string& symbol) { return *host.find(StripIconPicker::Grid::cellID(symbol)); }
    bool highlighted(const std::string& symbol) { return cell(symbol).node->backgrounds.front().fill->alpha > 0; }
    void click(const std::string& symbol) {
        const Rect frame = cell(symbol).frame;
        host.handle({PanelPointerEvent::Kind::leftDown, {frame.midX(), frame.midY()}, 0, 1});
        host.handle({PanelPointerEvent::Kind::leftUp, {frame.midX(), frame.midY()}, 0, 1});
    }
};

TEST(StripIconPicker, TheGridShowsTheChoicesSixARowAndAClickMovesTheHighlight) {
    PickerScene s("star");
    const auto& choices = SmartStripIcon::choices();
    ASSERT_EQ(choices.size(), 24u);
    // Six columns 32 wide, rows 30 high and 6 apart, centred in the accessory within its margin.
    const Rect first = s.cell(choices[0]).frame;
    const Rect seventh = s.cell(choices[6]).frame;
    const Rect last = s.cell(choices[23]).frame;
    EXPECT_EQ(first.width(), 32);
    EXPECT_EQ(first.height(), 30);
    EXPECT_EQ(seventh.minY() - first.minY(), 36);
    EXPECT_EQ(seventh.minX(), first.minX());
    EXPECT_DOUBLE_EQ(first.minX() - 0, StripIconPicker::accessoryWidth - last.maxX());
    EXPECT_EQ(first.minY(), StripIconPicker::Grid::margin);
    EXPECT_LE(last.maxY() + StripIconPicker::Grid::margin, StripIconPicker::accessoryHeight);

    EXPECT_TRUE(s.highlighted("star"));
    EXPECT_TRUE(s.cell("star").node->accessibility.traits.contains(AccessibilityTrait::selected));
    EXPECT_EQ(s.cell("bolt").node->accessibility.label, "Bolt");
    EXPECT_EQ(s.cell("bolt").node->helpText, "Bolt");
    EXPECT_EQ(s.cell("bolt").node->children.front().symbolSize, 18);

    s.click("bolt");
    s.click("terminal");
    EXPECT_EQ(s.selection->icon, "terminal");
    EXPECT_EQ(s.changes, 2);
    EXPECT_TRUE(s.highlighted("terminal"));
    EXPECT_FALSE(s.highlighted("bolt"));
    EXPECT_FALSE(s.highlighted("star"));

    // An icon outside the choices highlights no cell.
    PickerScene other("not-a-choice");
    for (const auto& symbol : choices) EXPECT_FALSE(other.highlighted(symbol)) << symbol;
}

}  // namespace
}  // namespace kestrune
