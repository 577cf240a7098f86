// The Qt Quick candidate's pills: enough of the same behaviour as the view
// tree's to compare the two fairly.
#include "QtViews/QtPills.hpp"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// The space id derives from the number, not the index: number 3 gives 103. All windows count as
// closable.
MinimapDesktop qtDesktop(std::int64_t index, std::int64_t number, std::int64_t windows, bool current = false,
                         std::optional<std::string> name = std::nullopt) {
    MinimapDesktop d;
    d.index = index;
    d.number = number;
    d.isCurrent = current;
    d.spaceID = static_cast<SpaceId>(100 + number);
    d.windowCount = windows;
    d.closableWindowCount = windows;
    d.customName = std::move(name);
    return d;
}

// Records the model's callbacks as text in call order, so a test can compare the whole sequence.
// The callbacks and the clock capture `this`, so a scene must stay where it was built.
struct QtScene {
    double now = 10;
    MinimapModel model;
    std::vector<std::string> calls;
    std::unique_ptr<QtPills> pills;
    explicit QtScene(std::vector<MinimapDesktop> desktops) {
        model.state.desktops = std::move(desktops);
        model.onSelectDesktop = [this](std::int64_t i) { calls.push_back("select " + std::to_string(i)); };
        model.onCreateDesktop = [this] { calls.push_back("create"); };
        pills = std::make_unique<QtPills>(model, [this] { return now; }, 2);
    }
    Point centre(const QString& name) {
        auto* item = pills->find(name);
        const QPointF c = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        return {c.x(), c.y()};
    }
    void click(Point p) {
        pills->handle({PanelPointerEvent::Kind::leftDown, p});
        pills->handle({PanelPointerEvent::Kind::leftUp, p});
    }
};

TEST(QtPills, OrderLabelsClickHoverMenuAndDrop) {
    // Index and number differ (1 with 3, 2 with 4), so a check that mixed them up would fail.
    QtScene s({qtDesktop(1, 3, 2, true, "  Mail "), qtDesktop(2, 4, 0)});
    auto* first = s.pills->find("desktop-pill-1");
    auto* second = s.pills->find("desktop-pill-2");
    // Stops here if either pill is missing, since the checks below dereference both.
    ASSERT_TRUE(first && second);
    EXPECT_LT(s.pills->find("new-desktop-pill")->x(), first->x());
    EXPECT_LT(first->x(), second->x());
    EXPECT_EQ(s.pills->find(first, "number")->property("text").toString(), "3");
    // The model's name has spaces around it; the label shows it trimmed.
    EXPECT_EQ(s.pills->find(first, "name")->property("text").toString(), "Mail");

    s.click(s.centre("desktop-pill-1"));
    s.click(s.centre("desktop-pill-2"));
    s.click(s.centre("new-desktop-pill"));
    // Three clicks leave two calls, because the one on the current desktop selects nothing.
    // Selecting passes the index, 2, while the menu title below shows the number, 4.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"select 2", "create"}));

    s.pills->handle({PanelPointerEvent::Kind::moved, s.centre("desktop-pill-1")});
    EXPECT_EQ(s.pills->hoveredDesktopID(), 1);
    s.pills->handle({PanelPointerEvent::Kind::moved, s.centre("desktop-pill-2")});
    EXPECT_EQ(s.pills->hoveredDesktopID(), 2);

    const auto menu = s.pills->handle({PanelPointerEvent::Kind::rightDown, s.centre("desktop-pill-2")});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->titles().front(), "Switch to Desktop 4");

    s.pills->windowDragged(s.centre("desktop-pill-2"));
    EXPECT_TRUE(second->property("dropTarget").toBool());
    // Qt's animation of the highlight does not follow the driver set from the
    // virtual clock (see docs/VIEWS.md): only the target value is checked.
    EXPECT_TRUE(second->property("dropTarget").toBool());
}

TEST(QtPills, SameScenarioSamePixels) {
    auto picture = [] {
        QtScene s({qtDesktop(1, 3, 2, true, "Mail"), qtDesktop(2, 4, 0)});
        s.pills->windowDragged(s.centre("desktop-pill-2"));
        // Moves the virtual clock 60 ms past the drag, from 10 to 10.06, before drawing.
        s.now += 0.06;
        return s.pills->render();
    };
    // Each call builds its own scene, so a difference would come from something other than the
    // scenario.
    const QImage a = picture();
    const QImage b = picture();
    EXPECT_EQ(a.size(), b.size());
    // Two empty images would also compare equal, so the width is checked too.
    EXPECT_GT(a.width(), 0);
    EXPECT_TRUE(a == b);
    // Saves the picture for a look by eye when the variable is set; the checks do not depend on
    // it.
    if (const char* path = std::getenv("KESTRUNE_QT_PILLS_PNG")) a.save(path);
}

}  // namespace
}  // namespace kestrune
