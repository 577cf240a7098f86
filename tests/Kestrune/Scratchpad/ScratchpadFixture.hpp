/*
 * Starts the program on a scenario fit for the shelf and adds helpers that place windows directly
 * in its state, together with queries that read the outcome back. Helpers that touch the window
 * manager go through run, so tests can call them from outside. A window can be put on the shelf,
 * which also makes a container and moves the window in the simulated system, or only on the
 * current Desktop's canvas. Members added before the shelf is shown get hidden containers, so the
 * order of adding and showing matters.
 */
#pragma once

// The scratchpad on a simulated Mac of macOS 27 (a variant runs 26): display
// "37D8832A" of 1440 × 900 with a 25-point menu bar, so its visible frame is
// (0, 25, 1440, 875), showing Desktop 1 of two. The editor (501) has 11, 12
// and 13 and the viewer (502) has 21, all on Desktop 1; the Labs switch is
// on. Members are made as sending a window does: container recorded and
// made, hidden while the shelf is, the window moved in, a record appended to
// the shelf's canvas.

#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Scratchpad/ScratchpadBackdrop.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Store/Labs.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kestrune {

// Must match the uuid of the first display in the scenario text. The helpers dereference the
// lookup without a check, so a mismatch would break them all.
inline constexpr const char* padDisplay = "37D8832A-5C1E-4B7A-9D01-2F3E4A5B6C7D";

// The ids follow a scheme that the helpers compute with: windows below 20 belong to 501 and have
// element id less 10, the others belong to 502 and have element id less 20. Window 12 is thus
// element 2 and window 21 is element 1. A window added here must keep to it.
inline std::string padScenario(int major = 27) {
    return std::string(R"({ "format": 1, "os": { "major": )") + std::to_string(major) + R"( },
  "displays": [
    { "id": 1, "uuid": "37D8832A-5C1E-4B7A-9D01-2F3E4A5B6C7D", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [1, 2], "current": 1 },
    { "id": 2, "uuid": "B2B2B2B2-0000", "frame": [1440, 100, 1280, 800], "menuBar": 25, "desktops": [5],
      "current": 5 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "one.md", "frame": [40, 60, 600, 500], "spaces": [1] },
        { "id": 12, "element": 2, "title": "two.md", "frame": [80, 80, 900, 500], "spaces": [1] },
        { "id": 13, "element": 3, "title": "three.md", "frame": [120, 100, 900, 500], "spaces": [1] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [ { "id": 21, "element": 1, "title": "photo", "frame": [200, 200, 500, 400], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

// The base starts the program from the scenario; the Labs switch is turned on afterwards, since
// that needs a running window manager.
struct ScratchpadProgram : TileHostingProgram {
    explicit ScratchpadProgram(int major = 27, const std::map<std::string, std::string>& environment = {})
        : TileHostingProgram(environment, padScenario(major)) {
        run([](WindowManager& wm) { return wm.setLabsScratchpad(true); });
    }

    // The uuid has to name a display of the scenario, because the result of the lookup is
    // dereferenced at once.
    DisplayInfo display(const char* uuid = padDisplay) {
        return run([&](WindowManager&) { return *displayInfoForUUID(context->displayModel(), uuid); });
    }
    /// Makes `wid` a member of `width` points (floating when asked).
    std::shared_ptr<ManagedWindow> addMember(WindowNumber wid, double width, bool floating = false) {
        // Everything happens in a single run call, so the tests' other calls do not meet a member
        // that is only half made.
        return run([&](WindowManager& wm) {
            Scratchpad& pad = wm.scratchpad();
            SpaceMover& mover = context->spaceMover();
            const DisplayInfo info = *displayInfoForUUID(context->displayModel(), padDisplay);
            const Pid pid = wid >= 20 ? 502 : 501;
            // The prefix marks the container as one of the shelf's, which is how
            // liveShelfContainers finds it; the new UUID keeps names apart.
            const std::string name = Labs::scratchpadHostPrefix() + host->processInfo().newUUID().uuidString();
            // The ledger entry comes before the container, so there is no moment at which a
            // container exists without a record of who owns it.
            EXPECT_TRUE(wm.ownedTileHostLedger().recordOwnedTileHost(name, std::nullopt, 0, wid, pid));
            const auto space = mover.createTileHostSpace(name, info.frameFull);
            EXPECT_TRUE(space);
            // The container is hidden while still empty, so the window disappears as it moves in.
            // It is noted as hidden only if hiding succeeded.
            if (!pad.visible()) {
                const SpaceId one[] = {*space};
                if (mover.hideSpaces(one)) pad.hiddenContainers.insert(wid);
            }
            // The map is copied, changed and handed back whole, so the change goes through
            // setMembers and not around it.
            auto members = pad.members();
            members[wid] = Scratchpad::Member{*space, name};
            pad.setMembers(members);
            pad.displayUUID = info.uuid;
            EXPECT_TRUE(mover.addWindowsToSpace(wid, *space));
            auto app = host->workspace().application(pid);
            auto window = ManagedWindow::create(*app, AXElement{pid, wid >= 20 ? wid - 20 : wid - 10, 0}, wid, "", width);
            window->setFloating(floating);
            pad.canvas->windows.push_back(window);
            // The focus index counts tiled windows only. With 11 tiled, 12 floating and 13 tiled,
            // adding 13 sets it to 1 and not 2; a floating window is not found in the list and
            // leaves the index alone.
            const auto tiled = pad.canvas->tiledWindows();
            const auto at = std::find(tiled.begin(), tiled.end(), window);
            if (at != tiled.end()) pad.canvas->focusedIndex = at - tiled.begin();
            return window;
        });
    }
    // Throws std::out_of_range when the window is not a member.
    SpaceId container(WindowNumber wid) {
        return run([&](WindowManager& wm) { return wm.scratchpad().members().at(wid).space; });
    }
    bool show() {
        return run([&](WindowManager& wm) { return wm.showScratchpad(*displayInfoForUUID(context->displayModel(), padDisplay), nullptr); });
    }
    /// Lets the running slide end.
    void settle(double seconds = 0.4) { world.advance(seconds); }
    // An absent value removes the key. The edit is made on a copy and then committed in one step.
    // Results are discarded, so a key or value that is refused shows up only in what the test
    // checks later.
    void setConfig(const char* key, std::optional<JSONValue> value) {
        run([&](WindowManager& wm) {
            ConfigStore& store = wm.context().configStore();
            KestruneConfig config = store.config;
            if (value) (void)ConfigKeyPath::set(config, key, *value);
            else (void)ConfigKeyPath::unset(config, key);
            (void)store.commit(config, key);
            return true;
        });
    }
    /// Journalled bridged operations of `cls` from `first` on.
    std::size_t bridged(std::string_view cls, std::size_t first = 0) const {
        // Matching is by substring, so a short name also counts longer ones that contain it.
        // Passing an earlier journal position as the start leaves out what came before the step
        // under test.
        std::size_t n = 0;
        for (const auto& call : calls("bridge.performSync", first))
            if (call.find(cls) != std::string::npos) ++n;
        return n;
    }
    Scratchpad& pad() { return manager->scratchpad(); }

    /// `wid` on the current Desktop's canvas of the shelf's display, focused
    /// there when it is tiled.
    std::shared_ptr<ManagedWindow> onDesktopCanvas(WindowNumber wid, const std::string& title, double width = 600,
                                                   bool floating = false) {
        const DisplayInfo info = display();
        // Unlike addMember, this changes only the canvas: no container is made, nothing goes into
        // the ledger and the simulated window stays where it is.
        return run([&](WindowManager& wm) {
            auto canvas = wm.currentCanvas(info)->first;
            const Pid pid = wid >= 20 ? 502 : 501;
            auto app = host->workspace().application(pid);
            auto window =
                ManagedWindow::create(*app, AXElement{pid, wid >= 20 ? wid - 20 : wid - 10, 0}, wid, title, width);
            window->setFloating(floating);
            canvas->windows.push_back(window);
            const auto tiled = canvas->tiledWindows();
            const auto at = std::find(tiled.begin(), tiled.end(), window);
            if (at != tiled.end()) canvas->focusedIndex = at - tiled.begin();
            return window;
        });
    }
    /// The window ids of the current Desktop's canvas, in order.
    std::vector<WindowNumber> desktopIDs() {
        const DisplayInfo info = display();
        return run([&](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            for (const auto& window : wm.currentCanvas(info)->first->windows) ids.push_back(window->windowID);
            return ids;
        });
    }
    std::vector<WindowNumber> shelfIDs() {
        return run([](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            for (const auto& window : wm.scratchpad().canvas->windows) ids.push_back(window->windowID);
            return ids;
        });
    }
    // The focused window is set first, so that the activation already finds it in place.
    void focusWindow(Pid pid, WindowNumber wid) {
        world.setFocusedWindow(pid, wid);
        world.activate(pid);
    }
    std::optional<std::vector<SpaceId>> spacesOf(WindowNumber wid) {
        return run([&](WindowManager&) { return context->spaceMover().bridgedSpacesForWindow(wid); });
    }
    /// Shelf containers (the backdrop's included) that are not being destroyed.
    std::size_t liveShelfContainers() {
        return run([&](WindowManager&) {
            // Looks at the simulated system's own containers and not at the shelf's records, so
            // one left behind by the program is counted too. The rfind from position 0 tests for a
            // name that starts with the prefix.
            std::size_t n = 0;
            for (const auto& [id, container] : world.state().containers)
                if (!container.destroying && container.name.rfind(Labs::scratchpadHostPrefix(), 0) == 0) ++n;
            return n;
        });
    }
    /// On Desktop 1 (perhaps in a tile host of its own) and out of `container`.
    bool backOnDesktop(WindowNumber wid, SpaceId container) {
        // With container 40, spaces {1} give true, while {1, 40} and {40} give false. No answer
        // about the spaces counts as not being back.
        const auto spaces = spacesOf(wid);
        return spaces && std::find(spaces->begin(), spaces->end(), SpaceId{1}) != spaces->end() &&
               std::find(spaces->begin(), spaces->end(), container) == spaces->end();
    }
    /// The last log line holding `text`.
    std::string lastLine(std::string_view text) const {
        // Goes through the whole log so that a later match replaces an earlier one; the result is
        // empty when nothing matches.
        std::string found;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find(text) != std::string::npos) found = line;
        return found;
    }
    std::vector<std::string> ledgerNames() {
        return run([](WindowManager& wm) { return wm.ownedTileHostLedger().names(); });
    }
};

}  // namespace kestrune
