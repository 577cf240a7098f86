#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"

#include <algorithm>

namespace kestrune {
namespace {

// A started manager with the background title sweep on: the viewer's window
// on Desktop 4 (behind Desktop 2 on display B) is listed without an element,
// so a title it takes reaches the desktop's content only through the sweep.
TEST(SweptTitleNaming, ABackgroundWindowsNewTitleComesThroughTheSweepAndIsNamedFrom) {
    StartupProgram p(true, "[desktops]\nauto-name = true\n", "", 27);
    p.world.state().languageModel.rules.push_back(
        {"Harbour at dusk",
         R"({"name": "Harbour", "kind": "activity", "confidence": 0.8, "summary": "", "overview": ""})",
         std::nullopt, std::nullopt, 0});
    p.run([](WindowManager& wm) { return wm.context().benchSwitches().set(BenchSwitch::sweepoff, true), true; });
    p.startNow();
    p.world.advance(3);
    ASSERT_TRUE(p.run([](WindowManager& wm) {
        const auto canvas = wm.model.canvases.find(SpaceKey{startupDisplayB, 4});
        return canvas != wm.model.canvases.end() && canvas->second->windows.size() == 1 &&
               canvas->second->windows[0]->windowID == 41;
    }));

    p.world.window(41).window->title = "Harbour at dusk";
    p.world.noteVisibleChange();
    const std::size_t journalled = p.journalSize();
    // Any refresh publishes the contents again shortly after.
    p.run([](WindowManager& wm) { return wm.refresh(true, true, std::nullopt), true; });
    p.world.advance(1);

    const auto read = p.calls("ax.copyAttribute", journalled);
    EXPECT_TRUE(std::any_of(read.begin(), read.end(), [](const std::string& call) {
        return call.find(".sweeptitles]") != std::string::npos && call.find("-> \"Harbour at dusk\"") != std::string::npos;
    })) << "the title is read on the sweep's lane";
    EXPECT_TRUE(std::none_of(read.begin(), read.end(), [](const std::string& call) {
        return call.find("[main ") != std::string::npos && call.find("\"Harbour at dusk\"") != std::string::npos;
    })) << "and not on the main thread";
    EXPECT_EQ(p.run([](WindowManager& wm) {
        const auto& windows = wm.model.spaceContent.at(4).windows;
        return windows.size() == 1 ? windows[0].title : std::string();
    }), "Harbour at dusk");

    // Asked to name the background Desktop, the naming sees the swept title.
    p.now([](WindowManager& wm) { wm.requestAutoName(4, true); });
    p.world.advance(1);
    EXPECT_TRUE(p.logged("INFO  auto-name space 4: 'Harbour' [llm-activity(0.80)] (suggestion)"))
        << p.calls("languageModel.respond").size() << " model requests";
}

}  // namespace
}  // namespace kestrune
