// What the diagnostics export and the tool's installer ask of the simulated
// Mac, on both hosts: scripted save-panel answers, the version text, and the
// script runner, which runs the AppleScript shape alone and refuses the rest.

#include "ParitySides.hpp"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace kestrune::sim::daemon_test {
namespace {

// The run handler expects three arguments: a shell script and two values for it. The literal sh
// that follows the script fills $0, so the second and third items reach the script as $1 and $2.
// Each item goes through quoted form, which keeps spaces inside one argument.
const std::string applet =
    "on run argv\n"
    " do shell script \"/bin/sh -c \" & quoted form of item 1 of argv & \" sh \" & quoted form of item 2 of argv & "
    "\" \" & quoted form of item 3 of argv with administrator privileges\n"
    "end run";

// An absent status means the tool gave no exit code, which differs from exiting with 0, so the two
// get different words. The brackets make an empty stderr or launch error visible in a failed
// comparison.
std::string runText(const kestrune::ToolRun& run) {
    return (run.status ? "status " + std::to_string(*run.status) : std::string("no status")) + " stderr [" +
           run.standardError + "] launch [" + run.launchError + "]";
}

// Runs the tool from the main thread and waits for its answer on the background executor.
std::string ranTool(ParitySide& side, const std::string& path, const std::vector<std::string>& arguments) {
    // The state is shared with the callback because the answer comes on another executor and may
    // arrive after the wait below has given up. A local captured by reference would then be gone.
    auto answer = std::make_shared<std::pair<std::mutex, std::optional<kestrune::ToolRun>>>();
    Host& host = side.host();
    host.processInfo().runTool(path, arguments, host.executors().background(), [answer](kestrune::ToolRun run) {
        std::lock_guard lock(answer->first);
        answer->second = std::move(run);
    });
    const bool answered = side.waitUntil([answer] {
        std::lock_guard lock(answer->first);
        return answer->second.has_value();
    });
    // A time-out becomes an ordinary text, so the comparison reports it in its place in the list
    // and the empty optional is never read.
    if (!answered) return "no answer";
    std::lock_guard lock(answer->first);
    return runText(*answer->second);
}

// The returned texts are compared by position, and scripted answers and faults are used up as they
// are met, so the order of the steps is part of the expectation.
std::vector<std::string> runPanelsAndTools(ParitySide& side) {
    std::vector<std::string> t;
    Host& host = side.host();
    t.push_back(host.processInfo().operatingSystemVersionString());

    const SavePanelRequest request{"Export Diagnostics", "Saved only where you choose.", "Export", "K.zip", {"zip"}, "/tmp"};
    // Two answers are queued, a path and then a cancel. The three panels below take the path, the
    // null and nothing at all, and an empty queue also counts as cancelled.
    side.command("sim.savePanel", Json::array({"next", "/tmp/chosen.zip"}));
    side.command("sim.savePanel", Json::array({"next", nullptr}));
    for (int i = 0; i < 3; ++i) t.push_back("panel " + host.panels().runSavePanel(request).value_or("cancelled"));
    host.workspace().revealInFileBrowser({"/tmp/chosen.zip"});

    // The script reports through stderr and exits with 4, so one run shows that the arguments, the
    // error output and the status all come back. With "one two" and "three" it prints "ran one two
    // three", the first value kept whole.
    const std::string script = "printf 'ran %s %s' \"$1\" \"$2\" >&2; exit 4";
    t.push_back(ranTool(side, "/usr/bin/osascript", {"-e", applet, script, "one two", "three"}));
    t.push_back(ranTool(side, "/usr/bin/osascript", {"-e", applet, "exit 0", "a", "b"}));
    // The next three calls are refused for different reasons: another executable, another
    // AppleScript text, and the right one with an argument too few.
    t.push_back(ranTool(side, "/bin/sh", {"-c", "exit 0"}));
    t.push_back(ranTool(side, "/usr/bin/osascript", {"-e", "do shell script \"true\"", script, "a", "b"}));
    t.push_back(ranTool(side, "/usr/bin/osascript", {"-e", applet, script, "a"}));
    // The scripted value replaces the run's own result, so status 1 appears where the script would
    // have given 4. With times at 1 it is spent on the next call and leaves the one after it to
    // the error fault.
    side.command("sim.fault", Json::array({"set", "process.runTool",
                                           R"({"effect": "value:{\"status\": 1, \"stderr\": \"0:1: execution error: no (1)\"}", "times": 1})"}));
    t.push_back(ranTool(side, "/usr/bin/osascript", {"-e", applet, script, "a", "b"}));
    side.command("sim.fault", Json::array({"set", "process.runTool", R"({"effect": "error:2", "times": 1})"}));
    t.push_back(ranTool(side, "/usr/bin/osascript", {"-e", applet, script, "a", "b"}));
    return t;
}

TEST(SavePanelAndToolParity, BothHostsAnswerAlike) {
    std::vector<std::string> local;
    {
        // The inner block ends the local side before the remote one is started.
        LocalSide side;
        local = runPanelsAndTools(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    // The remote texts are held against the local ones and the local ones against the literal
    // list, which tells a difference between the hosts from a wrong answer on both.
    EXPECT_EQ(runPanelsAndTools(remoteSide), local);
    const std::string refused = "no status stderr [] launch [not allowed on the simulated Mac]";
    EXPECT_EQ(local, (std::vector<std::string>{
                         "Version 27.0 (Build 23F79)",
                         "panel /tmp/chosen.zip",
                         "panel cancelled",
                         "panel cancelled",
                         "status 4 stderr [ran one two three] launch []",
                         "status 0 stderr [] launch []",
                         refused,
                         refused,
                         refused,
                         "status 1 stderr [0:1: execution error: no (1)] launch []",
                         "no status stderr [] launch [The operation couldn\u2019t be completed. (NSPOSIXErrorDomain "
                         "error 2.)]",
                     }));
}

// The user scripts the next panels from the command line, a relative path
// from the tool's own folder.
TEST(SavePanelAndToolParity, TheCommandLineScriptsTheNextSavePanels) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    EXPECT_EQ(daemon.tool({"save-panel", "next", "/tmp/one.zip"}).status, 0);
    EXPECT_EQ(daemon.tool({"save-panel", "next", "none"}).status, 0);
    EXPECT_EQ(daemon.tool({"save-panel", "next", "two.zip"}).status, 0);
    // Neither a verb other than next nor a missing answer may add to the queue; the final panel
    // would otherwise find something left.
    EXPECT_NE(daemon.tool({"save-panel", "later", "x.zip"}).status, 0);
    EXPECT_NE(daemon.tool({"save-panel", "next"}).status, 0);
    const SavePanelRequest request{"Export Diagnostics", "", "Export", "K.zip", {"zip"}, std::nullopt};
    Panels& panels = program.host->panels();
    EXPECT_EQ(panels.runSavePanel(request), "/tmp/one.zip");
    // The word none takes a place in the queue like a path does: this panel is cancelled and
    // two.zip still waits for the next one.
    EXPECT_EQ(panels.runSavePanel(request), std::nullopt);
    EXPECT_EQ(panels.runSavePanel(request), (std::filesystem::current_path() / "two.zip").string());
    EXPECT_EQ(panels.runSavePanel(request), std::nullopt) << "nothing scripted";
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
