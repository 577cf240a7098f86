/*
 * Covers the command-line tool's link from reading and classifying a path up to a whole install()
 * run, along with the shell script and the cleaning of its error text. InstallerProcess builds a
 * temporary folder, a simulated host and an installer whose link paths lie below that folder, so
 * real files and symbolic links are used. install() is a task that is queued on the host's main
 * queue and finishes only while the simulated world is advanced. Tests steer it by placing files
 * beforehand, blocking the plain attempt or replacing the runner's answer, then compare the
 * outcome with the disk, the log and the journal.
 */
#include "Kestrune/Shell/CLIInstaller.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Scenario/Scenario.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The tool's link on the simulated Mac: the link paths under a folder of the
// test's own, this copy's tool in a bundle folder beside them, and the
// privileged script run by the simulated script runner as this user.

namespace kestrune::cli_installer_tests {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view installerScenario = R"({"format": 1, "finder": false,
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "desktops": [1]}], "apps": []})";

// The link's own text is returned without resolving it. Passing an error code keeps read_symlink
// from throwing, so a missing path or a regular file gives "(no link)", a value the script cases
// also use as an expectation.
std::string readLink(const std::string& path) {
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    return error ? std::string("(no link)") : target.string();
}

void makeTool(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\necho kestrune\n";
    // A stream creates the file without execute permission, so the mode is set afterwards:
    // everything for the owner and reading for the others, 0744.
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// The steps of construction depend on each other: the folder comes before the paths derived from
// it, the host needs the world and the bundle path, and the installer takes both the host and the
// logger.
class InstallerProcess {
public:
    // The folder name decides where this copy seems to run from, and withTool = false leaves the
    // bundle without its tool. Both exist for the refusal cases.
    explicit InstallerProcess(const std::string& bundleFolder = "app", bool withTool = true)
        : world([] {
              auto scenario = sim::Scenario::decode(std::string(installerScenario), "installer.json");
              if (!scenario) throw std::runtime_error(scenario.error().text());
              return *scenario;
          }()) {
        // mkdtemp writes the generated name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/kestrune-cli-install-XXXXXX";
        root = ::mkdtemp(pattern);
        bundle = root + "/" + bundleFolder;
        fs::create_directories(bundle);
        tool = bundle + "/kestrune";
        if (withTool) makeTool(tool);
        sim::ClientSetup setup;
        setup.mainBundle.bundlePath = bundle;
        host = std::make_unique<sim::LocalHost>(world, setup);
        // Log output is discarded here because the tests read the lines back from the logger's
        // tail.
        nullFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        LoggerOptions options;
        options.stderrFD = nullFD;
        logger = std::make_unique<Logger>(std::move(options));
        // The last argument is put in front of the link paths, so the first one becomes
        // <root>/root/usr/local/bin/kestrune. That inner folder is not created here, which lets a
        // test check that a refusal leaves it absent.
        installer = std::make_unique<CLIInstaller>(*host, *logger, root + "/root");
        link = root + "/root/usr/local/bin/kestrune";
        homebrew = root + "/root/opt/homebrew/bin/kestrune";
    }
    ~InstallerProcess() {
        host.reset();
        ::close(nullFD);
        fs::remove_all(root);
    }

    /// install() on the main lane, the World run until it is done.
    CLIInstaller::Outcome install() {
        // The queued block writes to this local by reference, so the function has to stay here
        // until the task has ended.
        Task<CLIInstaller::Outcome> task;
        host->mainQueue().async([&] {
            task = installer->install();
            task.start(host->mainQueue());
        });
        // async only queues the block, so the world must be advanced for anything to happen.
        // Waiting stops when the task is done or the limit of 60 is reached, and the latter
        // throws, since there would be no value to return.
        world.advanceUntil([&] { return task.isDone(); }, 60);
        if (!task.isDone()) throw std::runtime_error("install() did not end");
        return *task.value();
    }
    // Keeps just this process's tool launches. An empty result means that the installer never
    // turned to the privileged script.
    std::vector<sim::JournalEntry> toolRuns() const {
        std::vector<sim::JournalEntry> out;
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == "process.runTool") out.push_back(entry);
        return out;
    }
    // Each line is cut to start at its level and loses its final newline, so that tests can
    // compare the rest exactly, without whatever the logger puts before it.
    std::vector<std::string> linkedLines() const {
        std::vector<std::string> out;
        for (const auto& line : logger->tailSnapshot())
            if (line.find("CLIInstaller: ") != std::string::npos) {
                std::string text = line.substr(line.find("INFO"));
                while (text.ends_with('\n')) text.pop_back();
                out.push_back(text);
            }
        return out;
    }
    // Has to equal the name the installer itself uses, next to the link and ending in the process
    // id. Otherwise the leftover and blocking tests would prepare a path that nobody touches.
    std::string temporaryPath() const {
        return root + "/root/usr/local/bin/.kestrune-install-" + std::to_string(host->pid());
    }
    /// The plain attempt fails: a folder with something in it stands at its temporary path.
    void blockThePlainAttempt() const {
        // A folder that is not empty cannot be cleared by a simple remove. Creating it also
        // creates the link's parent folder, which later steps rely on.
        fs::create_directories(temporaryPath() + "/inside");
    }
    // Takes the effect as text, such as "error:2" or "value:{...}". Text that does not parse
    // throws, so a mistyped case cannot pass as an unfaulted run.
    void fault(const std::string& effect) {
        auto parsed = sim::FaultEffect::parse(effect);
        if (!parsed) throw std::runtime_error(parsed.error());
        ASSERT_TRUE(world.addFault({"process.runTool", {}, *parsed, std::nullopt, 0, std::nullopt}));
    }
    std::string foreignMessage() const {
        return link + " belongs to another program, so Kestrune left it alone. Remove it, then choose Install\u2026 again.";
    }

    // Declared first because the host is built on it; members are destroyed in reverse order, so
    // the world also outlives the host.
    sim::World world;
    std::string root, bundle, tool, link, homebrew;
    std::unique_ptr<sim::LocalHost> host;
    int nullFD = -1;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<CLIInstaller> installer;
};

// Wraps the message in the full outcome type, so that it can be compared directly with what
// install() returns.
CLIInstaller::Outcome failed(std::string message) { return CLIInstaller::Failed{std::move(message)}; }

TEST(CLIInstaller, WhatStandsAtAPathIsReadWithoutFollowingIt) {
    InstallerProcess p;
    // Neither target exists. The expected entries hold the text exactly as written here, relative
    // or absolute, so reading must neither resolve a link nor require its target.
    fs::create_symlink("some/where", p.root + "/relative");
    fs::create_symlink("/nowhere/at/all", p.root + "/dangling");
    std::ofstream(p.root + "/file") << "x";
    fs::create_directory(p.root + "/folder");
    const struct {
        std::string path;
        CLIInstall::Entry entry;
    } cases[] = {
        {p.root + "/relative", CLIInstall::Entry::symlink("some/where")},
        {p.root + "/dangling", CLIInstall::Entry::symlink("/nowhere/at/all")},
        {p.root + "/missing", CLIInstall::Entry::missing()},
        {p.root + "/file", CLIInstall::Entry::other()},
        {p.root + "/folder", CLIInstall::Entry::other()},
        {p.root + "/file/below", CLIInstall::Entry::other()},  // ENOTDIR
    };
    // A path below a regular file counts as other and not as missing: nothing stands there, but
    // nothing could be created there either.
    for (const auto& c : cases) EXPECT_EQ(CLIInstaller::readEntry(c.path), c.entry) << c.path;
}

TEST(CLIInstaller, LinkStatesForThisCopy) {
    InstallerProcess p;
    const std::string dir = p.root + "/links";
    fs::create_directories(dir + "/sub");
    fs::create_symlink(p.tool, dir + "/absolute");
    // Written as ../app/kestrune, which leads to the tool only when it is read from the link's own
    // folder.
    fs::create_symlink(fs::relative(p.tool, dir), dir + "/relative");
    // links/sub/.. is links, the next .. is the root, and app/kestrune from there is this copy's
    // tool. Comparing the texts alone would miss it.
    fs::create_symlink(dir + "/sub/../../app/kestrune", dir + "/dotdot");
    // The folder itself is reached through a link, so the path differs from the tool's path and
    // only resolving it shows that both are the same file.
    fs::create_symlink(p.bundle, p.root + "/app-link");
    fs::create_symlink(p.root + "/app-link/kestrune", dir + "/through-a-link");
    // This link and the one to /usr/bin/true both lead away from this copy, but they are told
    // apart: a stale link may be replaced by install(), while a foreign one must be left alone.
    fs::create_symlink("/Applications/Old.app/Contents/Helpers/kestrune", dir + "/stale");
    std::ofstream(dir + "/file") << "x";
    fs::create_symlink("/usr/bin/true", dir + "/elsewhere");
    const struct {
        std::string name;
        CLIInstall::State state;
    } cases[] = {
        {"absolute", CLIInstall::State::linked},       {"relative", CLIInstall::State::linked},
        {"dotdot", CLIInstall::State::linked},         {"through-a-link", CLIInstall::State::linked},
        {"stale", CLIInstall::State::stale},           {"file", CLIInstall::State::foreign},
        {"sub", CLIInstall::State::foreign},           {"elsewhere", CLIInstall::State::foreign},
        {"missing", CLIInstall::State::absent},
    };
    for (const auto& c : cases) EXPECT_EQ(p.installer->linkState(dir + "/" + c.name), c.state) << c.name;
}

TEST(CLIInstaller, TheInstalledLinkIsTheFirstPathElseHomebrewsWhileTheFirstIsAbsent) {
    InstallerProcess p;
    EXPECT_EQ(p.installer->installedLinkPath(), std::nullopt);
    fs::create_directories(fs::path(p.homebrew).parent_path());
    fs::create_symlink(p.tool, p.homebrew);
    EXPECT_EQ(p.installer->installedLinkPath(), p.homebrew);
    fs::create_directories(fs::path(p.link).parent_path());
    // Homebrew's link still stands and still leads to this copy. Anything at the first path hides
    // it all the same, even a link that is of no use.
    fs::create_symlink("/Applications/Old.app/Contents/Helpers/kestrune", p.link);
    EXPECT_EQ(p.installer->installedLinkPath(), std::nullopt) << "stale";
    // The link has to go first, because opening a stream on it would follow it to its target
    // instead of creating a file here.
    fs::remove(p.link);
    std::ofstream(p.link) << "x";
    EXPECT_EQ(p.installer->installedLinkPath(), std::nullopt) << "foreign";
    fs::remove(p.link);
    fs::create_symlink(p.tool, p.link);
    EXPECT_EQ(p.installer->installedLinkPath(), p.link);
}

TEST(CLIInstaller, RefusalsBeforeAnythingIsWritten) {
    {
        InstallerProcess p("app", false);
        EXPECT_EQ(p.install(), failed("This copy of Kestrune has no command-line tool at " + p.tool + "."));
    }
    {
        // The tool exists in this folder, so the refusal comes from the path alone, which contains
        // AppTranslocation.
        InstallerProcess p("private/var/folders/AppTranslocation/1234/d/Kestrune");
        EXPECT_EQ(p.install(), failed("Kestrune is running from a disk image or a temporary copy. Move Kestrune to the "
                                      "Applications folder, open it from there, then choose Install\u2026 again."));
        EXPECT_FALSE(fs::exists(p.root + "/root"));
    }
    {
        InstallerProcess p;
        fs::create_directories(fs::path(p.link).parent_path());
        std::ofstream(p.link) << "another program's kestrune";
        EXPECT_EQ(p.install(), failed(p.foreignMessage()));
        // The content is read back, since a matching message alone would not show that the other
        // program's file was left as it was.
        std::ifstream file(p.link);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "another program's kestrune");
        EXPECT_TRUE(p.toolRuns().empty());
    }
    {
        InstallerProcess p;
        fs::create_directories(fs::path(p.link).parent_path());
        fs::create_symlink(p.tool, p.link);
        // Linked describes the state that was reached, not work that was done: a correct link
        // gives the same outcome as a new one.
        EXPECT_EQ(p.install(), CLIInstaller::Outcome(CLIInstaller::Linked{}));
        EXPECT_TRUE(p.linkedLines().empty()) << "nothing changed, nothing logged";
        EXPECT_TRUE(p.toolRuns().empty());
    }
}

// A writable folder: the plain attempt links it, clearing what an earlier
// attempt left at its temporary path; a stale link is replaced the same way.
TEST(CLIInstaller, AWritableFolderIsLinkedWithoutPrivileges) {
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "a stale link" : "nothing there");
        InstallerProcess p;
        fs::create_directories(fs::path(p.link).parent_path());
        if (stale) fs::create_symlink("/Applications/Gone.app/Contents/Helpers/kestrune", p.link);
        // Something already stands at the temporary path, and creating a symbolic link over an
        // existing entry fails. The attempt can succeed only if the leftover is removed first.
        fs::create_symlink("/leftover", p.temporaryPath());
        EXPECT_EQ(p.install(), CLIInstaller::Outcome(CLIInstaller::Linked{}));
        EXPECT_EQ(readLink(p.link), p.tool);
        // symlink_status looks at the entry itself. A plain exists on the path would follow a
        // dangling link and report it as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(p.temporaryPath())));
        EXPECT_EQ(p.linkedLines(), (std::vector<std::string>{"INFO  CLIInstaller: linked " + p.link + " -> " + p.tool}));
        EXPECT_TRUE(p.toolRuns().empty());
    }
}

// The plain attempt fails, so the script runs through the script runner:
// the simulated one runs it as this user, and it links (or replaces a stale link).
TEST(CLIInstaller, WhenThePlainAttemptFailsTheScriptLinksThroughTheRunner) {
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "a stale link" : "nothing there");
        InstallerProcess p;
        fs::create_directories(fs::path(p.link).parent_path());
        if (stale) fs::create_symlink("/Applications/Gone.app/Contents/Helpers/kestrune", p.link);
        // The link's folder stays writable, so it is only this obstacle that forces the way
        // through the script. The script can then still link as the current user.
        p.blockThePlainAttempt();
        EXPECT_EQ(p.install(), CLIInstaller::Outcome(CLIInstaller::Linked{}));
        EXPECT_EQ(readLink(p.link), p.tool);
        EXPECT_EQ(p.linkedLines(), (std::vector<std::string>{"INFO  CLIInstaller: linked " + p.link + " -> " + p.tool}));
        const auto runs = p.toolRuns();
        // Exactly one launch, so the user is asked for permission once. The assertion also guards
        // the indexing below.
        ASSERT_EQ(runs.size(), 1u);
        ASSERT_EQ(runs[0].arguments.size(), 2u);
        EXPECT_EQ(runs[0].arguments[0], sim::JournalValue("\"/usr/bin/osascript\""));
        // The five arguments, the AppleScript's three lines among them.
        const std::string arguments(runs[0].arguments[1].text());
        // Item 1 is the shell script, item 2 the tool and item 3 the link, which is why the text
        // must end with tool and then link. Quoted form keeps a path containing spaces as one
        // word. The script's own text lies between the two checked ends and is not compared.
        EXPECT_TRUE(arguments.starts_with("\"-e\" \"on run argv\\n do shell script \\\"/bin/sh -c \\\" & quoted form of "
                                          "item 1 of argv & \\\" sh \\\" & quoted form of item 2 of argv & \\\" \\\" & "
                                          "quoted form of item 3 of argv with administrator privileges\\nend run\" \""))
            << arguments;
        EXPECT_TRUE(arguments.ends_with("\" \"" + p.tool + "\" \"" + p.link + "\"")) << arguments;
    }
}

// Status 1 stands for both a dismissed prompt and a real error, so the number in the error text
// has to decide: -128 means cancelled, while (1) is stripped and the rest is shown.
TEST(CLIInstaller, WhatTheScriptAnswersBecomesTheOutcome) {
    const struct {
        const char* what;
        std::string effect;
        std::optional<CLIInstaller::Outcome> outcome;  // none: the link is "not created"
    } cases[] = {
        {"a launch failure", "error:2",
         // Cleaned as any text the runner gives: the trailing parenthesis goes.
         failed("The operation couldn\u2019t be completed.")},
        {"status 0 and nothing linked", R"(value:{"status": 0, "stderr": ""})", std::nullopt},
        {"the prompt dismissed", R"(value:{"status": 1, "stderr": "0:143: execution error: User canceled. (-128)\n"})",
         CLIInstaller::Cancelled{}},
        {"the runner's error text", R"(value:{"status": 1, "stderr": "0:143: execution error: /usr/local/bin is a symbolic link (1)\n"})",
         failed("/usr/local/bin is a symbolic link")},
        {"text without a number", R"(value:{"status": 2, "stderr": "  something broke\n"})", failed("something broke")},
    };
    for (const auto& c : cases) {
        // A new process for each case, because the fault and the blocking folder belong to the one
        // they were set up in.
        InstallerProcess p;
        p.blockThePlainAttempt();
        p.fault(c.effect);
        // The replaced answer runs no script, so no link appears. Status 0 is therefore not enough
        // for success: the installer has to look at the path and report that nothing was created.
        EXPECT_EQ(p.install(), c.outcome.value_or(failed(p.link + " was not created."))) << c.what;
        EXPECT_TRUE(p.linkedLines().empty()) << c.what;
    }
}

// The script failed and something not ours now stands at the link: the
// foreign message, whatever the script said.
TEST(CLIInstaller, AForeignEntryAfterAFailedScriptGivesTheForeignMessage) {
    InstallerProcess p;
    p.blockThePlainAttempt();
    // The answer comes without running the script. Its own text would give a different message, so
    // the expected one proves that the path was examined again after the failure.
    p.fault(R"(value:{"status": 3, "stderr": "belongs to another program"})");
    // Queued on the background lane ahead of the script's answer: it lands
    // after the installer's checks and before the answer is read.
    p.host->executors().background().post([&] {
        p.host->executors().sleep(1);
        // This write needs the link's folder to exist, and blocking the plain attempt has already
        // created it.
        std::ofstream(p.link) << "another program's kestrune";
    });
    EXPECT_EQ(p.install(), failed(p.foreignMessage()));
}

// The shell script itself, with the paths as its parameters.
TEST(CLIInstaller, TheShellScriptLinksReplacesOrRefuses) {
    InstallerProcess p;
    const auto runScript = [&](const std::string& link) {
        const std::string errors = p.root + "/stderr.txt";
        // The child either becomes /bin/sh or leaves through _exit, so it never returns into the
        // test. If the shell cannot be started, status 127 matches none of the cases.
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            // Copied into a string because execl needs text that ends in a null character. The
            // "sh" after it becomes $0, so the script sees the tool as $1 and the link as $2.
            const std::string script(CLIInstaller::shellScript);
            ::execl("/bin/sh", "/bin/sh", "-c", script.c_str(), "sh", p.tool.c_str(), link.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        std::ifstream file(errors);
        // A child that did not exit normally gives -1, which no case expects.
        return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(file), {})};
    };
    const std::string base = p.root + "/script";
    // One layout has a symbolic link as the direct parent of the new link and the other has it one
    // level higher. In both, the script must name the linked folder in its error.
    fs::create_directories(base + "/real/bin");
    fs::create_symlink(base + "/real/bin", base + "/linked-bin");
    fs::create_directories(base + "/real/local/bin");
    fs::create_symlink(base + "/real/local", base + "/linked-local");
    fs::create_directories(base + "/usr/bin");
    std::ofstream(base + "/usr/bin/file") << "x";
    fs::create_symlink("/usr/bin/true", base + "/usr/bin/elsewhere");
    fs::create_symlink("/Applications/Old.app/Contents/Helpers/kestrune", base + "/usr/bin/stale");
    const struct {
        std::string link;
        int status;
        std::string errors;
        std::string target;  // what the link then is
    } cases[] = {
        {base + "/linked-bin/kestrune", 3, base + "/linked-bin is a symbolic link\n", "(no link)"},
        {base + "/linked-local/bin/kestrune", 3, base + "/linked-local is a symbolic link\n", "(no link)"},
        {base + "/usr/bin/file", 3, base + "/usr/bin/file belongs to another program\n", "(no link)"},
        {base + "/usr/bin/elsewhere", 3, base + "/usr/bin/elsewhere belongs to another program\n", "/usr/bin/true"},
        {base + "/usr/bin/stale", 0, "", p.tool},
        {base + "/new/bin/kestrune", 0, "", p.tool},
    };
    for (const auto& c : cases) {
        const auto [status, errors] = runScript(c.link);
        EXPECT_EQ(status, c.status) << c.link;
        EXPECT_EQ(errors, c.errors) << c.link;
        // Checking the target afterwards shows what the exit status cannot: the foreign link still
        // leads to /usr/bin/true, and only the stale one was replaced. For new/bin the script also
        // had to create the folders.
        EXPECT_EQ(readLink(c.link), c.target) << c.link;
    }
}

// Only the text up to the first "execution error: " and the last parenthesised part are removed.
// In the second case "(b)" and the second marker therefore remain. A closing bracket without an
// opening one stays as well, and empty text stays empty.
TEST(CLIInstaller, TheRunnersTextIsCleanedForTheUser) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"0:143: execution error: /usr/local/bin is a symbolic link (1)\n", "/usr/local/bin is a symbolic link"},
        {"execution error: a (b) execution error: c (2)", "a (b) execution error: c"},
        {"  no number here  \n", "no number here"},
        {"ends in a bracket)", "ends in a bracket)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CLIInstaller::cleanedScriptError(c.text), c.message) << c.text;
}

}  // namespace
}  // namespace kestrune::cli_installer_tests
