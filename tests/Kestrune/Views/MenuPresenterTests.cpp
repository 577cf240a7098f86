#include "Kestrune/Views/GraphicsContext.hpp"
#include "Kestrune/Views/MenuPresenter.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

// A retained menu shown under a status item: its delegate around the
// platform's menu, changes sent again at the end of the turn, the chosen
// item's action after the close, an item gone running nothing; and the y-up
// drawing the status item's button uses.

namespace kestrune {
namespace menu_presenter_tests {
namespace {

constexpr const char* presenterScenario = R"({"format": 1,
  "displays": [{"id": 1, "uuid": "P1", "frame": [0, 0, 1440, 900], "menuBar": 22, "desktops": [1]}]})";

struct RecordingDelegate : MenuDelegate {
    std::vector<std::string>* order = nullptr;
    void menuWillOpen(Menu& menu) override { order->push_back("willOpen " + menu.title()); }
    void menuDidClose(Menu& menu) override { order->push_back("didClose " + menu.title()); }
};

struct PresenterScene {
    sim::World world{*sim::Scenario::decode(presenterScenario, "test.json")};
    sim::LocalHost host{world};
    std::unique_ptr<MenuPresenter> presenter;
    StatusItemId item = 0;
    std::shared_ptr<Menu> menu = std::make_shared<Menu>("Status");
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::string> order;

    PresenterScene() {
        delegate->order = &order;
        menu->delegate = delegate;
        run([&] {
            presenter = std::make_unique<MenuPresenter>(host);
            item = *host.panels().createStatusItem();
            host.panels().setStatusItemLength(item, 30);
        });
    }
    ~PresenterScene() {
        run([&] { presenter.reset(); });
    }
    template <class F>
    void run(F fn) {
        host.mainQueue().async([&] { fn(); });
        world.advance(0);
    }
    std::shared_ptr<MenuItem> add(const std::string& title, std::weak_ptr<const void> target) {
        auto entry = MenuItem::make(title);
        entry->setAction(std::move(target), [this, title](MenuItem&) { order.push_back("chose " + title); });
        menu->addItem(entry);
        return entry;
    }
    std::size_t updates() const {
        std::size_t count = 0;
        for (const auto& entry : world.journal().entries(host.pid())) count += entry.method == "panel.updateMenu";
        return count;
    }
};

TEST(MenuPresenter, RunsTheDelegateAroundTheMenuAndTheChosenActionLast) {
    PresenterScene scene;
    auto target = std::make_shared<int>(0);
    scene.add("Settings…", target);
    scene.add("Quit Kestrune", target);
    scene.run([&] { ASSERT_TRUE(scene.presenter->open(scene.menu, scene.item)); });
    EXPECT_EQ(scene.order, std::vector<std::string>{"willOpen Status"});
    ASSERT_TRUE(scene.world.openMenu());
    EXPECT_EQ(scene.world.openMenu()->menu.items.size(), 2u);

    // Two changes in one turn: sent once, at its end.
    scene.run([&] {
        scene.menu->items()[0]->setTitle("Settings\u2026 (2)");
        scene.menu->items()[1]->setEnabled(false);
    });
    EXPECT_EQ(scene.updates(), 1u);
    EXPECT_EQ(scene.world.openMenu()->menu.items[0].title, "Settings\u2026 (2)");
    EXPECT_EQ(scene.world.chooseMenuPath({"Quit Kestrune"}), sim::World::MenuChoice::notEnabled);

    EXPECT_EQ(scene.world.chooseMenuPath({"Settings\u2026 (2)"}), sim::World::MenuChoice::chosen);
    scene.world.advance(0);
    EXPECT_EQ(scene.order, (std::vector<std::string>{"willOpen Status", "didClose Status", "chose Settings…"}));
    EXPECT_FALSE(scene.presenter->isOpen());
}

// An item that left the menu, or whose target is gone, runs nothing; a
// cancel closes with nothing chosen.
TEST(MenuPresenter, AChoiceOfAnItemGoneOrWithoutItsTargetRunsNothing) {
    PresenterScene scene;
    auto kept = std::make_shared<int>(0);
    auto leaving = scene.add("Leaving", kept);
    auto orphan = std::make_shared<int>(0);
    scene.add("Orphan", orphan);
    orphan.reset();
    EXPECT_FALSE(scene.menu->items()[1]->hasAction());

    scene.run([&] { scene.presenter->open(scene.menu, scene.item); });
    const std::uint64_t leavingId = scene.world.openMenu()->menu.items[0].id;
    scene.run([&] { scene.menu->removeItem(*leaving); });
    scene.world.closeMenu(scene.world.openMenu()->id, leavingId);
    scene.world.advance(0);
    scene.run([&] { scene.presenter->open(scene.menu, scene.item); });
    EXPECT_EQ(scene.world.chooseMenuPath({"Orphan"}), sim::World::MenuChoice::chosen);
    scene.world.advance(0);
    scene.run([&] { scene.presenter->open(scene.menu, scene.item); });
    scene.run([&] { scene.presenter->cancelTracking(); });
    EXPECT_EQ(std::count_if(scene.order.begin(), scene.order.end(),
                            [](const std::string& step) { return step.rfind("chose", 0) == 0; }),
              0);
    EXPECT_EQ(std::count(scene.order.begin(), scene.order.end(), "didClose Status"), 3);
}

// The Cairo context draws with y up over a top-left canvas: a rectangle at
// the bottom lands on the canvas's last rows.
TEST(GraphicsContext, DrawsWithTheAxisUp) {
    const TextSystem text;
    ViewSurface surface(Size{4, 4}, 1);
    surface.redraw({{0, 0, 4, 4}}, [&](cairo_t* cr) {
        CairoGraphicsContext context(cr, 4, text);
        context.fillRect({0, 0, 4, 1}, ViewColor{1, 0, 0, 1});
    });
    const auto pixels = surface.pixels();
    EXPECT_EQ(pixels[3 * 4] >> 24, 0xffu) << "the bottom row";
    EXPECT_EQ(pixels[0] >> 24, 0u) << "the top row stays clear";
}

}  // namespace
}  // namespace menu_presenter_tests
}  // namespace kestrune
