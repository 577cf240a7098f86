/*
 * Checks how application icons and bundle paths travel from scenario JSON, through a World and a
 * LocalHost, to the answers of Workspace. A shared fixture builds all three from one scenario
 * whose applications give, omit or null out their icon and bundle URL. The tests ask by pid,
 * bundle identifier and file path, then quit an application, add faults, or write the state to
 * JSON and load it again. The last test needs no world: it decodes bad icons and reads the error
 * text.
 */
#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Daemon/WorldStateJSON.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

std::string iconScenario() {
    return R"({"format": 1,
      "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "desktops": [1]}],
      "apps": [
        {"pid": 10, "bundle": "com.example.editor", "name": "Editor"},
        {"pid": 20, "bundle": "com.example.browser", "name": "Browser"},
        {"pid": 30, "bundle": "com.example.paint", "name": "Paint", "icon": {"size": [2, 3], "color": "#FF000080"},
         "bundleURL": "/Applications/Utilities/Paint.app"},
        {"pid": 40, "bundle": "com.example.tool", "name": "Tool", "icon": null, "bundleURL": null},
        {"pid": 50, "name": "No Bundle"},
        {"pid": 60, "bundle": "com.example.empty", "icon": {"size": [0, 0], "color": "#000000"}}]})";
}

struct AppIconTest : ::testing::Test {
    // The host is built from the world and the workspace reference comes from the host, so these
    // members must stay in this order.
    World world{scenarioOf(iconScenario())};
    LocalHost host{world};
    Workspace& workspace = host.workspace();
};

// The image must hold pixels, at least four bytes of them; the zero-sized icon of pid 60 must not
// be passed here.
std::vector<std::uint8_t> firstPixel(const Image& image) {
    return {image.pixels->begin(), image.pixels->begin() + 4};
}

TEST_F(AppIconTest, AnApplicationWithoutAScenarioIconHasAFlatOpaqueColourOfItsBundleId) {
    const auto editor = workspace.icon(10);
    ASSERT_TRUE(editor && editor->drawable());
    EXPECT_EQ(editor->pixelWidth, World::flatIconSide);
    EXPECT_EQ(editor->size, (Size{128, 128}));
    EXPECT_EQ(firstPixel(*editor)[3], 255);
    const auto& bytes = *editor->pixels;
    // Compares each byte with the one four places earlier, so bytes 4 to 7 must equal 0 to 3, and
    // so on: every pixel then equals the first.
    EXPECT_TRUE(std::equal(bytes.begin() + 4, bytes.end(), bytes.begin(), bytes.end() - 4)) << "one colour";
    EXPECT_EQ(workspace.icon(10), editor) << "the same every time";
    EXPECT_NE(firstPixel(*workspace.icon(20)), firstPixel(*editor));
    // The program itself has one too, from its own bundle id.
    EXPECT_EQ(workspace.icon(host.pid()), World::flatIcon("org.kestrune.Kestrune"));
}

TEST_F(AppIconTest, AScenarioIconIsPremultipliedAndNullOrAnEmptySizeIsKept) {
    const auto paint = workspace.icon(30);
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->pixelWidth, 2);
    EXPECT_EQ(paint->pixelHeight, 3);
    // The alpha 0x80 is 128, and red becomes 255 * 128 / 255 = 128, so the stored bytes are
    // already scaled by alpha.
    EXPECT_EQ(firstPixel(*paint), (std::vector<std::uint8_t>{128, 0, 0, 128}));
    // An explicit null means no icon, whereas leaving the key out, as pid 10 does, gives the flat
    // one.
    EXPECT_EQ(workspace.icon(40), std::nullopt);
    const auto empty = workspace.icon(60);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size, (Size{0, 0}));
    EXPECT_FALSE(empty->drawable());
    EXPECT_EQ(workspace.icon(4242), std::nullopt) << "not running";
}

TEST_F(AppIconTest, BundlesAreFoundByIdentifierAndTheirFilesCarryTheApplicationsIcon) {
    // With no bundleURL in the scenario the path is made from the name, but pid 50 shows that an
    // application without a bundle id gets none.
    EXPECT_EQ(workspace.application(10)->bundleURL, "/Applications/Editor.app");
    EXPECT_EQ(workspace.application(30)->bundleURL, "/Applications/Utilities/Paint.app");
    EXPECT_EQ(workspace.application(40)->bundleURL, std::nullopt);
    EXPECT_EQ(workspace.application(50)->bundleURL, std::nullopt);
    EXPECT_EQ(workspace.currentApplication().bundleURL, "/Applications/Kestrune.app");

    EXPECT_EQ(workspace.urlForBundleIdentifier("com.example.paint"), "/Applications/Utilities/Paint.app");
    EXPECT_EQ(workspace.urlForBundleIdentifier("com.example.tool"), std::nullopt);
    EXPECT_EQ(workspace.urlForBundleIdentifier("com.example.missing"), std::nullopt);
    EXPECT_EQ(workspace.iconForFile("/Applications/Utilities/Paint.app"), workspace.icon(30));
    EXPECT_EQ(workspace.iconForFile("/Applications/Editor.app"), workspace.icon(10));
    EXPECT_EQ(workspace.iconForFile("/Applications/Missing.app"), std::nullopt);
    EXPECT_EQ(workspace.iconForFile(""), std::nullopt);

    // An ended application is still installed: its bundle and its file's icon remain.
    ASSERT_TRUE(world.quit(10));
    EXPECT_EQ(workspace.icon(10), std::nullopt);
    EXPECT_EQ(workspace.urlForBundleIdentifier("com.example.editor"), "/Applications/Editor.app");
    EXPECT_TRUE(workspace.iconForFile("/Applications/Editor.app"));
}

TEST_F(AppIconTest, FaultsTakeTheAnswersAway) {
    const FaultEffect null = FaultEffect::of(FaultEffectKind::null);
    ASSERT_TRUE(world.faults().add({"workspace.icon", {{"app", "10"}}, null, {}, 0, {}}, 0));
    // An empty match takes in whichever identifier is asked for, while the fault above is tied to
    // pid 10 and leaves pid 20 its icon.
    ASSERT_TRUE(world.faults().add({"workspace.urlForBundleIdentifier", {}, null, {}, 0, {}}, 0));
    EXPECT_EQ(workspace.icon(10), std::nullopt);
    EXPECT_TRUE(workspace.icon(20));
    EXPECT_EQ(workspace.urlForBundleIdentifier("com.example.editor"), std::nullopt);
}

TEST_F(AppIconTest, TheStateDocumentCarriesTheIconsAndBundlesAScenarioGave) {
    World again(scenarioOf(worldStateJSON(world).dump()));
    LocalHost other(again);
    // The null of 40 and the zero size of 60 matter most: if the document dropped them, loading it
    // would give those applications flat icons instead.
    for (const Pid pid : {10, 30, 40, 60}) {
        EXPECT_EQ(other.workspace().icon(pid), workspace.icon(pid)) << pid;
        EXPECT_EQ(other.workspace().application(pid)->bundleURL, workspace.application(pid)->bundleURL) << pid;
    }
}

TEST(AppIconScenario, ABadIconIsAnErrorNamingItsPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"color": "red", "size": [1, 1]})", "$.apps[0].icon.color"},
        {R"({"color": "#12345", "size": [1, 1]})", "$.apps[0].icon.color"},
        {R"({"color": "#123456", "size": [2000, 1]})", "$.apps[0].icon.size[0]"},
        {R"({"color": "#123456", "size": [1]})", "$.apps[0].icon.size"},
        {R"({"color": "#123456"})", "$.apps[0].icon"},
        {R"({"color": "#123456", "size": [1, 1], "shape": "round"})", "$.apps[0].icon"},
    };
    for (const auto& [icon, path] : cases) {
        const std::string text = std::string(R"({"format": 1, "apps": [{"bundle": "a", "icon": )") + icon + "}]}";
        const auto scenario = Scenario::decode(text, "test.json");
        ASSERT_FALSE(scenario) << icon;
        // Looks for the path anywhere in the message, so the wording around it can change freely.
        // A missing or unknown key is reported at the icon object itself.
        EXPECT_NE(scenario.error().text().find(path), std::string::npos) << scenario.error().text();
    }
}

}  // namespace
}  // namespace kestrune::sim
