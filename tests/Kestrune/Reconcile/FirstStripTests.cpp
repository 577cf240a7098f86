#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"

#include <fstream>
#include <sstream>

namespace kestrune {
namespace {

// One 1440-point display on macOS 15, an editor with three windows.
constexpr const char* stripScenario = R"({ "format": 1, "os": { "major": 15, "minor": 3 },
  "displays": [
    { "id": 1, "uuid": "CCCCCCCC-3333", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 101, "element": 1, "title": "one.md", "frame": [40, 60, 700, 600] },
        { "id": 102, "element": 2, "title": "two.md", "frame": [80, 80, 700, 600] },
        { "id": 103, "element": 3, "title": "three.md", "frame": [120, 100, 700, 600] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

std::string dataPath(const std::string& name) {
    return std::string(KESTRUNE_SOURCE_DIR) + "/tests/Kestrune/Reconcile/data/" + name;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StripProgram : public ProgramOnWorld {
public:
    explicit StripProgram(const std::string& config = "") : ProgramOnWorld(stripScenario, config) {
        onLane([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            manager = WindowManager::create(*context, *settings);
            return true;
        });
    }
    ~StripProgram() {
        onLane([&] {
            manager.reset();
            settings.reset();
            return true;
        });
    }
    void refresh() {
        onLane([&] {
            manager->refresh(true, true, std::nullopt);
            return true;
        });
    }
    std::vector<WindowNumber> strip() {
        return onLane([&] {
            std::vector<WindowNumber> ids;
            for (const auto& window : manager->model.canvases.at(SpaceKey{"CCCCCCCC-3333", 1})->windows)
                ids.push_back(window->windowID);
            return ids;
        });
    }
    void openFourth() {
        sim::WindowState window;
        window.id = 104;
        window.element = 4;
        window.title = "four.md";
        window.frame = Rect{160, 120, 700, 600};
        ASSERT_TRUE(world.openWindow(501, window));
    }

    std::unique_ptr<Settings> settings;
    std::shared_ptr<WindowManager> manager;
};

using Ids = std::vector<WindowNumber>;

TEST(FirstStrip, OneRefreshAdoptsTheWindowsInOrderAndPlacesThemWithTheOverflowParked) {
    StripProgram program("[layout]\nouter-gap-horizontal = 10\n");
    const std::size_t start = program.journalSize();
    program.refresh();
    EXPECT_EQ(program.strip(), (Ids{101, 102, 103}));
    EXPECT_GT(program.calls("ax.setAttribute", start).size(), 0u);
    EXPECT_TRUE(program.logged("reconcile: space=1 apps=1 std=3 id=3 onSpace=3 managed=3 (+3 new)"));
    EXPECT_TRUE(program.logged("refresh: [3] managed per display | display 1 desktop 1/1"));
    const std::string picture = program.world.describe();
    EXPECT_EQ(picture, readText(dataPath("first-strip.describe.txt"))) << picture;

    // Nothing changed: the next refresh writes no frame.
    const std::size_t settled = program.journalSize();
    program.refresh();
    EXPECT_EQ(program.calls("ax.setAttribute", settled).size(), 0u);
    EXPECT_EQ(program.world.describe(), picture);
}

TEST(FirstStrip, ANewWindowEntersByThePlacementModeAndAClosedOneLeavesOnTheNextPass) {
    struct Row {
        const char* config;
        Ids expected;
    };
    const Row rows[] = {
        {"", {101, 104, 102, 103}},
        {"[layout]\nnew-window-placement = \"end\"\n", {101, 102, 103, 104}},
    };
    for (const Row& row : rows) {
        StripProgram program(row.config);
        program.refresh();
        program.openFourth();
        program.refresh();
        EXPECT_EQ(program.strip(), row.expected) << row.config;
    }

    StripProgram program;
    program.refresh();
    ASSERT_TRUE(program.world.closeWindow(501, 102));
    program.refresh();
    EXPECT_EQ(program.strip(), (Ids{101, 103}));
    EXPECT_TRUE(program.logged("remove wid=102 'two.md' width="));
}

}  // namespace
}  // namespace kestrune
