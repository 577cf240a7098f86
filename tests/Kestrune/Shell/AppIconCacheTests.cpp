/*
 * Requests icons from the cache and from the window menu against a simulated world, then checks
 * pixels, stored entries and recorded workspace calls. The base fixture holds the program and a
 * reference to its cache, and icon requests run through the program's lane. The menu fixture adds
 * the list of chosen window ids, and the mono fixture changes only the configuration text. Since
 * the world records each icon lookup, a test can tell an answer served from the cache from one
 * that was loaded again.
 */
#include "Kestrune/Shell/AppIconCache.hpp"
#include "Kestrune/Shell/AppIconWindowMenu.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

namespace kestrune {
namespace {

// Paint and Writer in application bundles with icons of their own; Loose has
// no bundle id; Plain lives outside an application bundle; Blank's icon is
// 0 × 0 and Strip's 1024 × 1.
inline constexpr const char* appIconScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "desktops": [1] } ],
  "apps": [
    { "pid": 601, "bundle": "com.example.paint", "name": "Paint", "icon": {"size": [64, 64], "color": "#FF0000"} },
    { "pid": 602, "bundle": "com.example.writer", "name": "Writer", "icon": {"size": [64, 64], "color": "#00FF00"} },
    { "pid": 603, "name": "Loose", "bundleURL": "/opt/Loose.app", "icon": {"size": [8, 8], "color": "#0000FF"} },
    { "pid": 604, "bundle": "com.example.plain", "name": "Plain", "bundleURL": "/usr/bin/plain" },
    { "pid": 605, "bundle": "com.example.blank", "name": "Blank", "icon": {"size": [0, 0], "color": "#FFFFFF"} },
    { "pid": 606, "bundle": "com.example.strip", "name": "Strip", "icon": {"size": [1024, 1], "color": "#FFFFFF80"} } ] })";

// The pid and the key are passed separately so that a test can make them disagree, as with pid 602
// and the key of Paint.
AppIconWindow iconWindow(std::uint32_t id, Pid pid, std::string appKey, std::string title = "", std::string appName = "") {
    AppIconWindow window;
    window.id = id;
    window.pid = pid;
    window.appKey = std::move(appKey);
    window.title = std::move(title);
    window.appName = std::move(appName);
    return window;
}

// Gives the first four bytes in the order red, green, blue, alpha. An absent or undrawable image
// gives an empty vector, which then fails the size comparison in iconPixelNear instead of being
// dereferenced.
std::vector<std::uint8_t> firstIconPixel(const std::optional<Image>& image) {
    if (!image || !image->drawable()) return {};
    return {image->pixels->begin(), image->pixels->begin() + 4};
}

// Filtering may round a channel by one.
::testing::AssertionResult iconPixelNear(const std::vector<std::uint8_t>& actual, std::vector<std::uint8_t> expected) {
    // A size mismatch skips the comparison and ends in the failure branch, so an empty pixel never
    // matches. With 54 expected, 53 to 55 pass and 56 fails.
    if (actual.size() == expected.size()) {
        bool near = true;
        for (std::size_t i = 0; i < actual.size(); ++i) near = near && std::abs(int(actual[i]) - int(expected[i])) <= 1;
        if (near) return ::testing::AssertionSuccess();
    }
    std::string text;
    for (auto byte : actual) text += std::to_string(byte) + " ";
    return ::testing::AssertionFailure() << "pixel " << text;
}

struct AppIconCacheTest : ::testing::Test {
    // The default argument lets the test framework build the fixture without arguments, while
    // derived fixtures pass their own configuration.
    explicit AppIconCacheTest(const std::string& config = "") : program(appIconScenario, config) {}
    ProgramOnWorld program;
    // Bound while the fixture is constructed, so program must stay declared above it.
    AppIconCache& cache = program.context->appIconCache();

    std::optional<Image> icon(const AppIconWindow& window, bool mono = false) {
        return program.onLane([&] { return cache.icon(window, mono); });
    }
    // Adds both ways of finding an icon, by running application and by file, so a test can count
    // loads without knowing which way was taken.
    std::size_t iconLookups() const {
        return program.calls("workspace.icon").size() + program.calls("workspace.iconForFile").size();
    }
};

TEST_F(AppIconCacheTest, AnIconIsDrawnAt32PixelsOnceAndServedFromTheCache) {
    const auto paint = icon(iconWindow(1, 601, "com.example.paint"));
    ASSERT_TRUE(paint && paint->drawable());
    EXPECT_EQ(paint->size, (Size{32, 32}));
    EXPECT_EQ(paint->pixelWidth, 32);
    EXPECT_TRUE(iconPixelNear(firstIconPixel(paint), {255, 0, 0, 255}));
    EXPECT_EQ(iconLookups(), 1u);
    // Another window id with the same key gets an equal image and the lookup count stays at one:
    // entries belong to the application, not to the window.
    EXPECT_EQ(icon(iconWindow(2, 601, "com.example.paint")), paint);
    EXPECT_EQ(iconLookups(), 1u);
    EXPECT_EQ(cache.entries().size(), 1u);
    EXPECT_FALSE(cache.entries().at("com.example.paint").mono);
}

TEST_F(AppIconCacheTest, AFirstGreyRequestStoresTheColourThenTheGreyAndASecondReusesIt) {
    // The very first request is grey, yet the entry must end up with both versions from a single
    // lookup, because the grey one is derived from the colour one.
    const auto grey = icon(iconWindow(1, 601, "com.example.paint"), true);
    // Rec. 709 luminance of pure red: 0.2126 × 255.
    EXPECT_TRUE(iconPixelNear(firstIconPixel(grey), {54, 54, 54, 255}));
    const AppIconCache::Entry& entry = cache.entries().at("com.example.paint");
    EXPECT_TRUE(iconPixelNear(firstIconPixel(entry.color), {255, 0, 0, 255}));
    ASSERT_TRUE(entry.mono);
    const auto again = icon(iconWindow(1, 601, "com.example.paint"), true);
    EXPECT_EQ(again->pixels, grey->pixels) << "the stored image itself";
    EXPECT_EQ(iconLookups(), 1u);
}

// The pid now belongs to Writer: the window's own key names Paint.
TEST_F(AppIconCacheTest, AReusedPidGetsTheIconOfTheApplicationItsKeyNames) {
    // Pid 602 has a green icon in the scenario, so red proves that the key won. The zero count
    // below shows that the running application was not even asked for its icon.
    EXPECT_TRUE(iconPixelNear(firstIconPixel(icon(iconWindow(1, 602, "com.example.paint"))), {255, 0, 0, 255}));
    EXPECT_EQ(program.calls("workspace.icon").size(), 0u);
    EXPECT_EQ(program.calls("workspace.iconForFile").size(), 1u);
}

TEST_F(AppIconCacheTest, WithoutABundleIdOnlyTheRunningProcessHasAnIcon) {
    EXPECT_TRUE(iconPixelNear(firstIconPixel(icon(iconWindow(1, 603, "pid:603"))), {0, 0, 255, 255}));
    program.onLane([&] {
        // The application is fetched while it still runs, because the result is dereferenced.
        // Having no bundle id, it must be matched to the entry stored under its pid key.
        cache.forget(*program.host->workspace().application(603));
        return true;
    });
    EXPECT_TRUE(cache.entries().empty());
    ASSERT_TRUE(program.world.quit(603));
    // Once the process has quit, a pid key leaves nothing to look up, so the answer is empty and
    // no entry is made.
    EXPECT_EQ(icon(iconWindow(1, 603, "pid:603")), std::nullopt);
    EXPECT_TRUE(cache.entries().empty());
    EXPECT_EQ(program.calls("workspace.urlForBundleIdentifier").size(), 0u) << "a pid key is never a bundle id";
}

TEST_F(AppIconCacheTest, NoApplicationBundleNoIconAndNoDrawableIconNothingStored) {
    // Three different reasons for no icon: a program outside an application bundle, a bundle id
    // that no application has, and an icon of 0 × 0.
    EXPECT_EQ(icon(iconWindow(1, 604, "com.example.plain")), std::nullopt);
    EXPECT_EQ(icon(iconWindow(1, 0, "com.example.missing")), std::nullopt);
    EXPECT_EQ(icon(iconWindow(1, 605, "com.example.blank")), std::nullopt);
    EXPECT_TRUE(cache.entries().empty());
    // Any source size is drawn into the same 32 × 32, premultiplied.
    const auto strip = icon(iconWindow(1, 606, "com.example.strip"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->pixelHeight, 32);
    // The source is white with alpha 0x80, which is 128. Premultiplying gives 255 × 128 / 255 =
    // 128 for each colour channel too.
    EXPECT_TRUE(iconPixelNear(firstIconPixel(strip), {128, 128, 128, 128}));
}

TEST_F(AppIconCacheTest, FailuresAreNotKeptAndForgettingLoadsAgain) {
    // Both lookups are made to answer null, so neither can supply the icon. The next request
    // succeeds, which shows that the failure was not remembered.
    program.addFault({"workspace.icon", {{"app", "601"}}, sim::FaultEffect::of(sim::FaultEffectKind::null), 1, 0, {}});
    program.addFault({"workspace.iconForFile", {}, sim::FaultEffect::of(sim::FaultEffectKind::null), 1, 0, {}});
    EXPECT_EQ(icon(iconWindow(1, 601, "com.example.paint")), std::nullopt);
    EXPECT_TRUE(cache.entries().empty());
    EXPECT_TRUE(icon(iconWindow(1, 601, "com.example.paint")));
    // Counted after the successful load, so the final check does not depend on how many calls the
    // failed attempt made.
    const std::size_t lookups = iconLookups();

    // Filled in by hand with just the pid and the bundle id, which is enough for forget to find
    // the entry. The simulated Paint keeps running, so its icon can be loaded again.
    RunningApp ended;
    ended.pid = 601;
    ended.bundleIdentifier = "com.example.paint";
    program.onLane([&] {
        cache.forget(ended);
        cache.forget(ended);  // nothing left: nothing happens
        return true;
    });
    EXPECT_TRUE(icon(iconWindow(1, 601, "com.example.paint")));
    EXPECT_EQ(iconLookups(), lookups + 1);
}

struct WindowMenuTest : AppIconCacheTest {
    explicit WindowMenuTest(const std::string& config = "") : AppIconCacheTest(config) {}
    std::vector<std::uint32_t> chosen;

    // The callback stores the reported window id in chosen, which stays unchanged when the menu
    // closes without a choice.
    void popUp(const std::vector<AppIconWindow>& windows) {
        program.onLane([&] {
            AppIconWindowMenu::popUp(*program.context, windows, [&](std::uint32_t id) { chosen.push_back(id); },
                                     Point{200, 300});
            return true;
        });
    }
};

TEST_F(WindowMenuTest, ItemsAreTitledOrNamedAndChoosingOneReportsItsWindow) {
    // The choice is a position counted from zero: 1 picks the second item, which is window 72.
    program.world.scriptMenuChoice(1);
    // Writer's window has an empty title, so its item falls back to the application name. Plain
    // has no icon to show and still gets its item.
    popUp({iconWindow(71, 601, "com.example.paint", "Sketch", "Paint"), iconWindow(72, 602, "com.example.writer", "", "Writer"),
           iconWindow(73, 604, "com.example.plain", "Untitled", "Plain")});
    EXPECT_EQ(chosen, (std::vector<std::uint32_t>{72}));
    const auto menus = program.calls("panel.popUpMenu");
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find(R"(panel.popUpMenu(["Sketch", "Writer", "Untitled"], 200,300) -> 1)"), std::string::npos)
        << menus[0];
    // Colour icons while the style is left at its default.
    EXPECT_FALSE(cache.entries().at("com.example.paint").mono);

    popUp({iconWindow(71, 601, "com.example.paint", "Sketch")});  // nothing scripted: closed without a choice
    EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(WindowMenuTest, AnEmptyListShowsNoMenu) {
    // With a choice scripted, an empty result cannot be put down to nobody having picked an item.
    program.world.scriptMenuChoice(0);
    popUp({});
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(program.calls("panel.popUpMenu").empty());
}

struct MonoWindowMenuTest : WindowMenuTest {
    MonoWindowMenuTest() : WindowMenuTest("[app-icons]\nstyle = \"mono\"\n") {}
};

TEST_F(MonoWindowMenuTest, TheMonoStyleShowsGreyIcons) {
    // No choice is scripted. Showing the menu is enough to load the icons, and the grey version
    // must then be in the entry.
    popUp({iconWindow(71, 601, "com.example.paint", "Sketch")});
    ASSERT_TRUE(cache.entries().count("com.example.paint"));
    EXPECT_TRUE(cache.entries().at("com.example.paint").mono);
}

}  // namespace
}  // namespace kestrune
