#include "Kestrune/Shell/KestruneUtilityWindowRegistry.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

KestruneUtilityWindow utilityWindow(WindowNumber id, std::string title, Rect frame = {100, 100, 600, 400}) {
    KestruneUtilityWindow window;
    window.id = id;
    window.title = std::move(title);
    window.appName = "Kestrune";
    window.frame = frame;
    return window;
}

DisplayInfo registryDisplay(Rect full) {
    DisplayInfo display;
    display.frameFull = full;
    return display;
}

TEST(UtilityWindowRegistry, TheSameIdRefreshesInPlaceAnotherIdReplacesAndStaleTargetsTurnInvalid) {
    KestruneUtilityWindowRegistry registry;
    std::vector<std::string> raised;
    registry.update("preferences", utilityWindow(7, "Settings"), [&] { raised.push_back("first"); });
    const DisplayInfo display = registryDisplay({0, 0, 1440, 900});
    auto before = registry.windows(display);
    registry.update("preferences", utilityWindow(7, "General"), [&] { raised.push_back("second"); });
    ASSERT_EQ(registry.windows().size(), 1u);
    EXPECT_EQ(registry.windows()[0].title, "General");
    EXPECT_TRUE(registry.raise(7));
    EXPECT_EQ(raised, std::vector<std::string>{"second"});
    // Refreshed in place: a target taken before is still the same entry.
    EXPECT_TRUE(before.at(7).valid());

    registry.update("preferences", utilityWindow(8, "General"), [&] { raised.push_back("third"); });
    EXPECT_FALSE(before.at(7).valid());
    EXPECT_FALSE(registry.raise(7));
    auto after = registry.windows(display);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.at(8).title, "General");
    EXPECT_TRUE(after.at(8).valid());
    after.at(8).select();
    EXPECT_EQ(raised, (std::vector<std::string>{"second", "third"}));

    // Hidden: removed; raising its id falls to the caller.
    registry.update("preferences", std::nullopt, {});
    EXPECT_FALSE(registry.raise(8));
    EXPECT_FALSE(after.at(8).valid());
    EXPECT_TRUE(registry.windows().empty());
    registry.update("absent", std::nullopt, {});
}

TEST(UtilityWindowRegistry, ListsByTitleAndPerDisplayByFullFrame) {
    auto registry = std::make_unique<KestruneUtilityWindowRegistry>();
    // Across two displays side by side.
    registry->update("b", utilityWindow(1, "b", {1300, 100, 400, 300}), [] {});
    registry->update("a", utilityWindow(2, "A", {100, 100, 400, 300}), [] {});
    const auto titles = [&] {
        std::vector<std::string> out;
        for (const auto& window : registry->windows()) out.push_back(window.title);
        return out;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "b"}));

    const auto left = registry->windows(registryDisplay({0, 0, 1440, 900}));
    const auto right = registry->windows(registryDisplay({1440, 0, 1920, 1080}));
    EXPECT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_TRUE(right.count(1));
    EXPECT_TRUE(registry->windows(registryDisplay({0, 2000, 100, 100})).empty());

    // A registry that is gone leaves no valid target.
    registry.reset();
    EXPECT_FALSE(left.at(1).valid());
    left.at(1).select();
}

}  // namespace
}  // namespace kestrune
