/*
 * Checks how a Desktop gets its automatic name, from reading its windows through the folder rules
 * and the language model to storing the result. A test fills the Desktop's content first, then
 * requests a name and lets simulated time pass, and finally reads the name store, the summaries,
 * the namer's maps and the log. Reads of a naming run in progress depend on now, which does just
 * the work already due. Many tests have several stages on one program, where a later stage relies
 * on the name or project the earlier one left.
 */
#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include "Kestrune/DesktopNaming/AutoNamer.hpp"
#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"

#include <filesystem>
#include <fstream>

namespace kestrune {
namespace {

// A folder holding the project "atlas" (with ".git") and a plain folder.
class ProjectFolders {
public:
    // These are real folders on disk, because a document counts as part of a project by the ".git"
    // found in its folder. "atlas" and "orion" have one and "loose" does not.
    ProjectFolders() {
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kestrune-naming-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/atlas/.git");
        std::filesystem::create_directories(root + "/orion/.git");
        std::filesystem::create_directories(root + "/loose");
    }
    // As the first base of NamingProgram this is destroyed last, so the folders outlive the
    // program that reads them.
    ~ProjectFolders() { std::filesystem::remove_all(root); }
    std::string root;
};

// Desktop 7 is current on the one display; 8 is not. The editor's windows
// show documents in the folders; Safari's window has a page.
std::string namingScenario(const std::string& root, const std::string& model, int os = 26) {
    // The x in the raw string delimiter is needed: the title "(untitled)" contains a parenthesis
    // followed by a quote, which would end a plain raw string early. The model is pasted in as it
    // is and must be a complete JSON value.
    return R"x({ "format": 1, "os": {"major": )x" + std::to_string(os) + R"x(},
  "displays": [ { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1600, 1000], "menuBar": 25,
                  "desktops": [7, 8], "current": 7 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "categoryType": "public.app-category.developer-tools",
      "windows": [
        { "id": 11, "element": 1, "title": "notes.md", "frame": [40, 60, 700, 600], "spaces": [7],
          "attributes": { "AXDocument": "file://)x" + root + R"x(/atlas/notes.md" } },
        { "id": 12, "element": 2, "title": "plan.md", "frame": [800, 60, 700, 600], "spaces": [7],
          "attributes": { "AXDocument": "file://)x" + root + R"x(/orion/plan.md" } },
        { "id": 13, "element": 3, "title": "(untitled)", "frame": [800, 60, 700, 600], "spaces": [7],
          "attributes": { "AXDocument": "file://)x" + root + R"x(/loose/x.md" } } ] },
    { "pid": 502, "bundle": "com.example.terminal", "name": "Terminal",
      "windows": [ { "id": 21, "element": 1, "title": "zsh", "frame": [300, 100, 600, 400], "spaces": [7] } ] },
    { "pid": 504, "bundle": "com.apple.Safari", "name": "Safari",
      "windows": [ { "id": 41, "element": 1, "title": "Cameras compared", "frame": [0, 0, 1600, 1000], "spaces": [7],
                     "web": { "url": "https://www.example.org/x", "tabs": ["Cameras compared", "Lens guide"] } } ] } ],
  "languageModel": )x" + model + R"x(,
  "trust": { "accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"] } })x";
}

constexpr const char* echoModel = R"({"rules": []})";
constexpr const char* autoOn = "[desktops]\nauto-name = true\n";
// With the model off a name has to come from the rules, so the log tags to expect are
// [project(det)], [project(sticky)] and [activity], not the llm ones.
constexpr const char* autoOnModelOff = "[desktops]\nauto-name = true\nauto-name-llm = false\n";

// The folders come first: the scenario names them.
class NamingProgram : public ProjectFolders, public RecordingProgram {
public:
    NamingProgram(const std::string& config, const std::string& model = echoModel, int os = 26)
        : RecordingProgram(config, {}, namingScenario(root, model, os)) {}

    /// Desktop `space`'s content: the windows (pid, window number, element)
    /// in order. Only the work due now runs.
    void desktop(SpaceId space, std::vector<std::tuple<Pid, WindowNumber, std::uint64_t>> windows,
                 bool current = true) {
        now([&](WindowManager& wm) {
            DesktopContent content;
            content.isCurrent = current;
            for (const auto& [pid, id, element] : windows) {
                SwitcherWindow entry;
                // The pid and window number must exist in the scenario, since both lookups are
                // dereferenced directly. {501, 11, 1} stands for the Editor's process, its window
                // 11 and that window's element 1.
                entry.app = *host->workspace().application(pid);
                entry.element = AXElement{pid, element, 0};
                entry.windowID = id;
                entry.appName = entry.app.localizedName.value_or("");
                entry.title = world.window(id).window->title;
                content.windows.push_back(std::move(entry));
            }
            // The whole entry is replaced, so a second call for the same Space leaves none of the
            // earlier windows behind.
            wm.model.spaceContent[space] = std::move(content);
        });
    }
    /// Asks on the lane, then lets the world run `settle` seconds.
    void request(SpaceId space, bool explicitRequest, double settle = 1) {
        // A short settle such as 0.1 returns while slow reads are still going on, which is how the
        // tests get a second request into a run under way.
        now([=](WindowManager& wm) { wm.requestAutoName(space, explicitRequest); });
        world.advance(settle);
    }
    std::optional<DesktopName> name(SpaceId space) {
        return run([&](WindowManager& wm) {
            // The store keys its names by the Space number as decimal text, so 7 is looked up as
            // "7". No entry gives nullopt.
            const auto& names = wm.desktopNames->names();
            const auto found = names.find(std::to_string(space));
            return found == names.end() ? std::optional<DesktopName>() : std::optional<DesktopName>(found->second);
        });
    }
    std::optional<std::string> summary(SpaceId space) {
        return run([&](WindowManager& wm) {
            // Summaries live apart from the names, so each can change or vanish without the other
            // and needs its own check.
            const auto found = wm.previews.desktopSummaries.find(space);
            return found == wm.previews.desktopSummaries.end() ? std::optional<std::string>() : found->second;
        });
    }
    /// The naming lines logged, for failure messages.
    std::string namingLog() const {
        std::string out;
        for (const auto& line : context->logger().tailSnapshot())
            if (line.find("auto-name") != std::string::npos || line.find("DesktopLLMNamer") != std::string::npos)
                out += line + "\n";
        return out;
    }
    AutoNamer::HarvestInput input(SpaceId space) {
        // The lookup throws when no run was ever recorded for the Space, so a request has to come
        // first.
        return run([&](WindowManager& wm) { return wm.autoNamer().autoNameHarvestInputs.at(space); });
    }
    /// Read with only the work due now run, so a run under way stays so.
    bool running(SpaceId space) {
        bool found = false;
        // A Space has an entry here while its run is under way, and the entry goes away when the
        // run ends, even one that named nothing.
        now([&](WindowManager& wm) { found = wm.autoNamer().autoNameHarvestTasks.count(space) == 1; });
        return found;
    }
};

using sim::FaultSubject;

// The stages build on each other through desktopProject: a project is found, remembered, replaced
// by another and at last forgotten.
TEST(AutoNamer, AProjectFolderNamesTheDesktopAndStaysWhileItsApplicationDoes) {
    NamingProgram program(autoOnModelOff);
    program.desktop(7, {{501, 11, 1}});
    program.request(7, false);
    EXPECT_TRUE(program.logged("INFO  auto-name space 7: 'atlas' [project(det)]")) << program.namingLog();
    EXPECT_EQ(program.name(7)->source, DesktopNameSource::ai);
    // The application's bundle is remembered with the project, because the name may stick just as
    // long as that application has a window on the Desktop.
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.autoNamer().desktopProject.at(7); }),
              (RememberedProject{"atlas", "com.example.editor"}));

    // The editor stays beside a window that shows no project: the name sticks.
    program.run([](WindowManager& wm) { return wm.desktopNames->clearName(7), true; });
    // Window 13 belongs to the Editor but its document is in "loose", so no project is found while
    // the remembered bundle is still present.
    program.desktop(7, {{501, 13, 3}, {502, 21, 1}});
    program.request(7, false);
    // Clearing the name beforehand matters: with "atlas" still stored, the run would find the same
    // text there and log nothing.
    EXPECT_TRUE(program.logged("INFO  auto-name space 7: 'atlas' [project(sticky)]")) << program.namingLog();

    // A project found anew replaces it.
    program.desktop(7, {{501, 12, 2}});
    program.request(7, false);
    EXPECT_TRUE(program.logged("INFO  auto-name space 7: 'orion' [project(det)]")) << program.namingLog();

    // The editor gone: named afresh, by the rules alone with the model off.
    program.desktop(7, {{502, 21, 1}});
    // The Terminal's window has neither a document nor the remembered bundle, so both ways to a
    // project name fail.
    program.request(7, false);
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.autoNamer().desktopProject.count(7) == 1; }));
    EXPECT_NE(program.name(7)->name, "orion");
    // The pattern begins at the name's closing quote, so it matches whatever name the rules chose.
    EXPECT_TRUE(program.logged("' [activity]")) << program.namingLog();
}

TEST(AutoNamer, UnchangedContentIsNamedOnceEveryTwoSecondsAndWritesNothingNew) {
    NamingProgram program(autoOnModelOff);
    program.desktop(7, {{501, 11, 1}});
    program.request(7, false, 0.5);
    const double first = program.input(7).at;
    // This comes half a second after the first request for the same content, inside the two-second
    // limit, so the recorded time must not move.
    program.request(7, false, 0.5);
    EXPECT_EQ(program.input(7).at, first);
    EXPECT_EQ(program.loggedCount("auto-name space 7:"), 1u);

    // With the two half-second waits this makes 2.5 s since the first run, enough for the next
    // request to be carried out.
    program.world.advance(1.5);
    program.request(7, false);
    EXPECT_GT(program.input(7).at, first);
    // The same evidence: nothing is written or logged again.
    EXPECT_EQ(program.loggedCount("auto-name space 7:"), 1u);
}

TEST(AutoNamer, AnExplicitRunIsNotReplacedByAnAutomaticOneButReplacesIt) {
    NamingProgram program(autoOnModelOff);
    program.desktop(7, {{501, 11, 1}, {501, 12, 2}});
    program.world.app(501)->latency = 0.2;  // under the reads' time-out

    // Each read takes 0.2 s: the runs below are still gathering when the next request comes.
    program.request(7, true, 0.1);
    program.request(7, false, 0.1);
    // The automatic request came 0.1 s into the explicit run. The recorded input still being the
    // explicit one shows that the newcomer was dropped.
    EXPECT_TRUE(program.input(7).explicit_);
    program.world.advance(3);
    // An explicit request stores its result as a suggestion, an automatic one as ai. The source
    // therefore also tells which of the two runs finished.
    EXPECT_EQ(program.name(7)->source, DesktopNameSource::suggestion);
    EXPECT_TRUE(program.logged("(suggestion)"));

    // An automatic run under way gives way to an explicit request.
    program.run([](WindowManager& wm) { return wm.desktopNames->clearName(7), true; });
    program.desktop(7, {{501, 12, 2}});
    program.request(7, false, 0.1);
    program.request(7, true, 3);
    // The automatic run named nothing.
    EXPECT_EQ(program.loggedCount("auto-name space 7: 'orion' [project(det)]"), 1u) << program.namingLog();
    // The count above matches this line too, as its text is the same up to the tag. A count of 1
    // thus leaves no room for a line from the automatic run.
    EXPECT_TRUE(program.logged("auto-name space 7: 'orion' [project(det)] (suggestion)")) << program.namingLog();
    EXPECT_EQ(program.name(7)->source, DesktopNameSource::suggestion);
}

TEST(AutoNamer, AnEmptiedDesktopLosesWhatWasNamedAutomatically) {
    NamingProgram program(autoOn);
    program.desktop(7, {});
    program.run([](WindowManager& wm) {
        wm.desktopNames->setName("Mine", 8, DesktopNameSource::user);
        // The ai source is what makes this name removable. The one on Desktop 8 has the user
        // source and must survive the same request.
        wm.desktopNames->setName("Auto", 7, DesktopNameSource::ai);
        wm.previews.desktopSummaries[7] = "Something.";
        wm.autoNamer().desktopProject[7] = {"atlas", "com.example.editor"};
        return true;
    });
    // Asked for, an empty desktop is left alone.
    program.request(7, true);
    // The explicit request on the empty Desktop did not even remove the automatic name. The
    // automatic request that follows clears name, summary and remembered project together.
    EXPECT_EQ(program.name(7)->name, "Auto");
    program.request(7, false);
    EXPECT_FALSE(program.name(7));
    EXPECT_FALSE(program.summary(7));
    EXPECT_FALSE(program.run([](WindowManager& wm) { return wm.autoNamer().desktopProject.count(7) == 1; }));

    // A user's name stays.
    program.desktop(8, {}, true);
    program.request(8, false);
    EXPECT_EQ(program.name(8)->name, "Mine");
}

TEST(AutoNamer, WindowEvidence) {
    NamingProgram program(autoOn);
    // Reads one window directly, without a naming request, so neither the two-second limit nor the
    // disk probe plays a part.
    const auto harvest = [&](Pid pid, WindowNumber id, std::uint64_t element, std::optional<std::string> uti = {}) {
        auto task = program.run([&](WindowManager& wm) {
            SwitcherWindow window;
            window.app = *program.host->workspace().application(pid);
            window.element = AXElement{pid, element, 0};
            window.windowID = id;
            window.appName = window.app.localizedName.value_or("");
            window.title = program.world.window(id).window->title;
            // The task is shared so that it outlives the lambda that starts it and can be read
            // after run returns.
            auto started = std::make_shared<Task<std::optional<WindowSignal>>>(
                AutoNamer::harvestWindowSignal(wm.context(), window, uti));
            started->start(wm.context().host().mainQueue());
            return started;
        });
        // A task that is still pending reads as nullopt, the same as one that ended without
        // evidence.
        return task->isDone() ? *task->value() : std::optional<WindowSignal>();
    };
    const std::string root = program.root;
    // The category is other although the scenario lists the Editor as a developer tool: the
    // category type is an argument of the harvest, and none is passed here.
    EXPECT_EQ(harvest(501, 11, 1), (WindowSignal("com.example.editor", "Editor", AppCategory::other,
                                                 root + "/atlas/notes.md", std::nullopt, "notes.md")));
    // "(untitled)" is no title.
    EXPECT_EQ(harvest(501, 13, 3)->title, std::nullopt);
    // A browser's page: its address and tabs, the title without the browser's name.
    const auto page = harvest(504, 41, 1);
    ASSERT_TRUE(page);
    // Safari counts as browsing without any category type being passed.
    EXPECT_EQ(page->category, AppCategory::browsing);
    EXPECT_EQ(page->webURL, "https://www.example.org/x");
    EXPECT_EQ(page->tabTitles, (std::vector<std::string>{"Cameras compared", "Lens guide"}));
    EXPECT_EQ(page->documentPath, std::nullopt);
    EXPECT_EQ(program.calls("ax.setAttribute").size(), 1u);  // manual accessibility, once per process
    // A page that cannot be read: no evidence at all.
    program.addFault(axFault("ax.copyMultipleAttributes", FaultSubject{{"app", "504"}}, "error:-25204"));
    EXPECT_EQ(harvest(504, 41, 1), std::nullopt);
}

TEST(AutoNamer, AnUnreadablePageEndsTheRunWithoutNamingAndTheNextRequestTriesAgain) {
    NamingProgram program(autoOnModelOff);
    program.run([](WindowManager& wm) {
        wm.desktopNames->setName("Before", 7, DesktopNameSource::ai);
        wm.previews.desktopSummaries[7] = "Kept.";
        return true;
    });
    // The Editor's window alone would give "atlas". That the old name stays shows that one
    // unreadable page stops the whole run and is not just left out.
    program.desktop(7, {{504, 41, 1}, {501, 11, 1}});
    // The final 1 limits the fault to a single read, so the retry gets the page.
    program.addFault(axFault("ax.copyMultipleAttributes", FaultSubject{{"app", "504"}}, "error:-25204", 1));
    program.request(7, false);
    EXPECT_EQ(program.name(7)->name, "Before");
    EXPECT_EQ(program.summary(7), "Kept.");
    EXPECT_FALSE(program.running(7));
    // Together with the request's own second this puts the retry 3 s after the first run, past the
    // limit for unchanged content.
    program.world.advance(2);
    program.request(7, false);
    EXPECT_EQ(program.name(7)->name, "atlas");
}

TEST(AutoNamer, TheCategoryTypeOfABundleIsReadOnce) {
    NamingProgram program(autoOnModelOff);
    program.desktop(7, {{501, 11, 1}, {501, 12, 2}});
    program.request(7, true);
    program.desktop(7, {{501, 12, 2}});
    program.request(7, true);
    // One read covers both the two Editor windows within the first run and the second run after
    // it.
    EXPECT_EQ(program.calls("workspace.bundleInfoString").size(), 1u);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.autoNamer().appCategoryUTICache; }),
              (std::map<std::string, std::string>{{"com.example.editor", "public.app-category.developer-tools"}}));
}

// The model names a desktop the rules find no project on.
TEST(AutoNamer, TheModelsAnswerIsStoredWithItsKindAndConfidence) {
    // A rule answers when its text occurs in what the model is asked. "Lens guide" is a tab of
    // Safari's window and "zsh" the Terminal's title, so the Desktop's content picks the answer.
    const std::string model = R"({"rules": [
        {"contains": "Lens guide", "answer": {"name": "orion", "kind": "project", "confidence": 0.92,
                                              "summary": "Comparing cameras.", "overview": "A lens guide is open."}},
        {"contains": "zsh", "answer": {"name": "Camera Research", "kind": "activity", "confidence": 0.8,
                                       "summary": "", "overview": ""}} ]})";
    NamingProgram program(autoOn, model);
    program.desktop(7, {{504, 41, 1}});
    program.request(7, true);
    // The model's "orion" is stored with a capital, while a project found on disk keeps its
    // folder's spelling. The confidence is logged with two decimals, so 0.8 appears below as 0.80.
    EXPECT_TRUE(program.logged("INFO  auto-name space 7: 'Orion' [llm-project(0.92)] (suggestion)"))
        << program.namingLog();
    EXPECT_EQ(program.name(7)->source, DesktopNameSource::suggestion);
    EXPECT_EQ(program.summary(7), "Comparing cameras.\nA lens guide is open.");

    program.desktop(7, {{502, 21, 1}});
    // A name stored as a suggestion does not block a later automatic run, unlike one set by the
    // user.
    program.request(7, false);
    EXPECT_TRUE(program.logged("INFO  auto-name space 7: 'Camera Research' [llm-activity(0.80)]"))
        << program.namingLog();
    // The description of the earlier page must not outlive the name it came with.
    EXPECT_FALSE(program.summary(7));
}

TEST(AutoNamer, AModelAnswerAfterANewerRunIsDiscarded) {
    const std::string model = R"({"rules": [
        {"contains": "Lens guide", "latency": 3, "answer": {"name": "Late", "kind": "activity", "confidence": 0.5,
                                                            "summary": "", "overview": ""}} ]})";
    NamingProgram program(autoOn, model);
    program.desktop(7, {{504, 41, 1}});
    program.request(7, false, 0.5);
    program.desktop(7, {{502, 21, 1}});
    // The slow answer is due about 3 s after the first request. Waiting 0.5 s and then 5 s goes
    // well past that, so a late result would have shown up by now.
    program.request(7, false, 5);
    EXPECT_FALSE(program.logged("'Late'"));
    EXPECT_EQ(program.loggedCount("auto-name space 7:"), 1u);
}

TEST(AutoNamer, NamesAndDescriptionsLoseControlCharacters) {
    // The raw string leaves the escapes for the JSON parser, so the characters reach the namer
    // inside the answer and not in the scenario text.
    const std::string model = R"({"rules": [
        {"contains": "zsh", "answer": {"name": "Camera\u0085\nResearch", "kind": "activity", "confidence": 0.5,
                                       "summary": "Comparing\u2028cameras.", "overview": "A lens\u0007 guide."}} ]})";
    NamingProgram program(autoOn, model);
    program.desktop(7, {{502, 21, 1}});
    program.request(7, false);
    // U+0085 and the line feed after it end up as one space, not two.
    EXPECT_EQ(program.name(7)->name, "Camera Research");
    // The line break here is the one that joins summary and overview. U+2028 within the summary
    // has become a space.
    EXPECT_EQ(program.summary(7), "Comparing cameras.\nA lens guide.");
}

TEST(AutoNamer, ANameTheStoreAlreadyHoldsIsNeitherWrittenNorLogged) {
    NamingProgram program(autoOnModelOff);
    program.run([](WindowManager& wm) {
        wm.desktopNames->setName("Atlas", 7, DesktopNameSource::ai);
        wm.storeAutoName("Atlas", "activity", 7, false);
        // Nothing is left of this text but white space, so it is refused even as a suggestion,
        // which would otherwise be written.
        wm.storeAutoName(" \n ", "activity", 7, true);
        return true;
    });
    EXPECT_EQ(program.loggedCount("auto-name space 7:"), 0u);
    // Offered as a suggestion, the same text is written.
    program.run([](WindowManager& wm) { return wm.storeAutoName("Atlas", "activity", 7, true), true; });
    EXPECT_TRUE(program.logged("INFO  auto-name space 7: 'Atlas' [activity] (suggestion)"));
    // The text is the same as before, so the change of source from ai to suggestion is what this
    // write achieves.
    EXPECT_EQ(program.name(7)->source, DesktopNameSource::suggestion);
}

TEST(AutoNamer, ASlowDiskIsGivenUpAfterTwoSeconds) {
    NamingProgram program(autoOnModelOff);
    program.desktop(7, {{501, 11, 1}});
    // The background lane is busy for 5 s before the probe's turn.
    program.now([](WindowManager& wm) {
        Executors& executors = wm.context().host().executors();
        // Posted ahead of the request, so the disk probe has to queue behind the sleep.
        executors.background().post([&executors] { executors.sleep(5); });
        wm.requestAutoName(7, false);
    });
    // This falls between the probe's limit at 2 s and the lane becoming free at 5 s.
    program.world.advance(2.5);
    EXPECT_TRUE(program.logged("INFO  auto-name space 7: disk probe timed out"));
    // Named by the records alone: the folder is no project without the disk.
    EXPECT_TRUE(program.logged("auto-name space 7: '")) << program.namingLog();
    EXPECT_FALSE(program.logged("[project(det)]"));
    // At 7.5 s the delayed probe has had its turn, and its late finding must not rename the
    // Desktop.
    program.world.advance(5);
    EXPECT_FALSE(program.logged("[project(det)]"));
}

}  // namespace
}  // namespace kestrune
