#include "tests/Kestrune/EndToEnd/EndToEndFixture.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Motion/DesktopTransition.hpp"
#include "Kestrune/Motion/HostGlide.hpp"
#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "Sim/Screenshot/Screenshot.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// An overflowing stack's chrome on a hosted strip that glides: the manager
// hands the chrome a test's items at every layout apply (the column of the
// middle window as the stack, gliding with that window's container), the
// glide engine asks the chrome for riders as the application delegate wires
// it, and a hot key moves focus one column to the right.

namespace kestrune {
namespace {

constexpr double chromeGlideFrame = 1.0 / 60;
constexpr WindowNumber stackedWindow = 102;

std::set<double> transformFrames(const std::vector<sim::JournalEntry>& entries, std::size_t from, SpaceId space) {
    const std::string named = std::to_string(space);
    std::set<double> frames;
    for (std::size_t i = from; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry.method != "bridge.performSync" || entry.lane.rfind("kestrune.hostglide", 0) != 0) continue;
        const std::string text = entry.text();
        if (text.find("SetTransform") != std::string::npos && text.find(named) != std::string::npos)
            frames.insert(entry.time);
    }
    return frames;
}

TEST(EndToEnd, AStacksChromeRidesAHostedGlideAndRestsWhereTheLayoutPutsTheStack) {
    EndToEndProgram program("[scrolling]\nnavigation-animation = \"glide\"\n", endToEndScenarioOn27());
    program.onLane([&] {
        program.manager->desktopTransition().suspended = true;
        return true;
    });
    program.start();
    const auto now = [&](auto f) {
        std::optional<decltype(f(*program.manager))> out;
        program.host->mainQueue().async([&] { out = f(*program.manager); });
        program.world.advance(0);
        return *out;
    };
    WindowManager* manager = program.manager.get();
    const auto entry = now([&](WindowManager& wm) {
        wm.collaborators.stackItems = [manager](const Canvas&, const DisplayInfo& display) {
            std::vector<StackBackdropItem> items;
            if (const auto host = manager->model.tileHosts.host(stackedWindow)) {
                items.push_back(overflowingStackItem("S", display.uuid, host->presented, display.frameFull));
                items.back().glideSpace = host->space;
            }
            return items;
        };
        wm.context().hostGlide().riderSource = [manager](const std::map<SpaceId, HostGlide::Span>& spans) {
            return manager->stackChromeRiders(spans);
        };
        auto [canvas, display] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), endToEndDisplay));
        wm.updateStackBackdrops(*canvas, display);
        return wm.stackBackdrops().entries.at(StackID("S"));
    });
    ASSERT_TRUE(entry.card && entry.bar) << "card and scrollbar hosted";
    const SpaceId strip = *entry.item.glideSpace;

    const KeyChord chord = program.onLane([&] {
        return program.keybindings->effectiveChords(CommandIdentity(CommandIdentity::Kind::scrollRight)).at(0);
    });
    const std::size_t journalled = program.journalSize();
    program.world.pressKey(chord.keyCode, chord.modifiers);
    ASSERT_TRUE(program.world.advanceUntil([&] { return !program.hotkeyCommands.empty(); }, 1));
    HostGlide& glide = program.context->hostGlide();
    EXPECT_EQ(now([&](WindowManager& wm) { return wm.stackBackdrops().riding.count(StackID("S")); }), 1u);
    for (int frames = 0; now([&](WindowManager&) { return glide.isActive(); }) && frames < 60; ++frames)
        program.world.advance(chromeGlideFrame);
    ASSERT_FALSE(now([&](WindowManager&) { return glide.isActive(); }));

    // The card's and the bar's containers were written on the strip's frames, by its driver.
    const auto entries = program.world.journal().entries(program.host->pid());
    const std::set<double> stripFrames = transformFrames(entries, journalled, strip);
    ASSERT_GE(stripFrames.size(), 3u);
    for (const SpaceId chrome : {entry.card->space, entry.bar->space}) {
        const std::set<double> written = transformFrames(entries, journalled, chrome);
        EXPECT_GE(written.size(), stripFrames.size() - 1) << "container " << chrome;
        for (double at : written) EXPECT_TRUE(stripFrames.count(at)) << "container " << chrome << " at " << at;
    }

    // One follower frame later the chrome rests where the layout now puts the stack.
    program.world.advance(0.05);
    const auto rest = now([&](WindowManager& wm) {
        StackBackdropController& chrome = wm.stackBackdrops();
        EXPECT_TRUE(chrome.riding.empty());
        EXPECT_TRUE(chrome.following.empty());
        chrome.observe(0);
        return std::pair(chrome.entries.at(StackID("S")), chrome.shown(StackID("S")));
    });
    const auto& [landed, shown] = rest;
    EXPECT_NE(landed.item.backdrop.origin, entry.item.backdrop.origin) << "the stack moved with the strip";
    ASSERT_TRUE(landed.card && shown);
    EXPECT_EQ(landed.card->space, entry.card->space) << "the same container carried it";
    EXPECT_EQ(shown->backdrop, landed.item.backdrop.intersection(landed.item.bounds));
    const auto* card = program.world.container(landed.card->space);
    ASSERT_TRUE(card);
    EXPECT_DOUBLE_EQ(card->transform.tx, -landed.card->translation.x);
    EXPECT_TRUE(program.logged("stacks: chrome observe sid=S expected="));
    EXPECT_TRUE(program.logged("overflow=1 problem=none"));
    EXPECT_FALSE(program.logged("moving=1"));

    // The drawn card and scrollbar are in the picture of the display.
    const sim::Screenshot drawn = sim::renderScreenshot(program.world, {});
    ASSERT_TRUE(drawn.error.empty()) << drawn.error;
    if (const char* keep = std::getenv("KESTRUNE_KEEP_SCREENSHOT"))
        std::ofstream(keep, std::ios::binary).write(reinterpret_cast<const char*>(drawn.png.data()),
                                                   static_cast<std::streamsize>(drawn.png.size()));

    // A card the window server no longer shows is rebuilt.
    program.addFault(axFault("graphics.windowListEntry",
                             {{"window", std::to_string(landed.backdrop->windowNumber())}, {"key", "kCGWindowIsOnscreen"}},
                             "missing", 1));
    EXPECT_EQ(now([&](WindowManager& wm) { return wm.stackBackdrops().heal("audit"); }),
              std::optional(std::vector<std::string>{"S:card-missing"}));
    EXPECT_TRUE(program.logged("stacks: chrome healed trigger=audit was=[S:card-missing]"));
    now([&](WindowManager& wm) {
        EXPECT_EQ(wm.stackBackdrops().heal("audit"), std::optional(std::vector<std::string>{})) << "rebuilt whole";
        wm.stackBackdrops().removeAll();
        return true;
    });
    const sim::Screenshot bare = sim::renderScreenshot(program.world, {});
    EXPECT_NE(bare.png, drawn.png) << "the chrome showed in the picture";
}

}  // namespace
}  // namespace kestrune
