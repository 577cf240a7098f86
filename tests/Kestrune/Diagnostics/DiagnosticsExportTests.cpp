/*
 * Runs the diagnostics export inside a simulated macOS world and checks the report text, the
 * archive entries, the dialogs and the log lines that come out of it. Each test builds an
 * ExportProcess, which owns the world, a temporary folder, one host and, after start(), the
 * process context and the exporter. Fixture files that the context must find at startup go in
 * between construction and start(). Collecting and presenting run on the host's lane through
 * sim::onLane; the outcome is then read from the log tail, the world's journal and the files on
 * disk.
 */
#include "tests/Kestrune/Diagnostics/ZipReading.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/DiagnosticsExport.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Scenario/Scenario.hpp"
#include "Sim/World/World.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune::diagnostics_export_tests {
namespace {

using namespace zip_reading;

// Two screens, the second without "NSScreenNumber"; a clock an hour east of
// UTC in March; macOS 14.5.
constexpr std::string_view exportScenario = R"({"format": 1, "finder": false,
  "os": {"major": 14, "minor": 5},
  "clock": {"wall": "2024-03-05T12:07:59Z", "timeZone": "Europe/Berlin"},
  "displays": [
    {"id": 1, "uuid": "A", "name": "Built-in Retina Display", "frame": [0, 0, 1512, 982], "scale": 2, "fps": 120,
     "desktops": [1]},
    {"id": 2, "uuid": "B", "name": "LG UltraFine", "frame": [1512, 0, 1920, 1080], "scale": 1, "fps": 60,
     "desktops": [2]}],
  "apps": [],
  "trust": {"accessibility": ["org.kestrune.Kestrune"]},
  "faults": [{"on": "workspace.screenNumber", "match": {"display": "2"}, "effect": "missing"}]})";

// The temporary stream closes at the end of the statement, so the text has left its buffer when
// the function returns and the next reader sees all of it. An existing file is replaced, not
// appended to.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// One simulated process with files of its own. The exporter is built from the context and the
// context from the host, so they are made in that order and taken down in the opposite one. Until
// start() runs, context and exporter are null, and only the world, the paths and the host may be
// used.
class ExportProcess {
public:
    // With no argument the configuration path points into the temporary folder, but no file is
    // created there: a test that writes none runs on the built-in defaults.
    explicit ExportProcess(const std::string& configPath = "")
        : world([] {
              // The world has no later moment to be filled in, so the scenario is decoded within
              // the initialiser. A text that does not decode throws with its reason instead of
              // dereferencing an empty result.
              auto scenario = sim::Scenario::decode(std::string(exportScenario), "export.json");
              if (!scenario) throw std::runtime_error(scenario.error().text());
              return *scenario;
          }()) {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal. The result points into that array and is copied into root before
        // the array goes away.
        char pattern[] = "/tmp/kestrune-export-XXXXXX";
        root = ::mkdtemp(pattern);
        std::filesystem::create_directories(root + "/logs");
        // The home folder starts without a Desktop. The cancelled-panel test relies on that, and
        // the save-panel test adds the folder itself.
        std::filesystem::create_directories(root + "/home");
        config = configPath.empty() ? root + "/config.toml" : configPath;
        sim::ClientSetup setup;
        setup.home = root + "/home";
        setup.environment["KESTRUNE_CONFIG"] = config;
        setup.mainBundle.info["CFBundleShortVersionString"] = PlistValue(std::string("1.4.0"));
        // The build is given as a number, not as text, and the report test expects "1.4.0 (build
        // unknown)" for it. Changing this to a string would change what that test covers.
        setup.mainBundle.info["CFBundleVersion"] = PlistValue(std::int64_t{42});
        setup.mainBundle.bundlePath = "/opt/Kestrune";
        setup.mainBundle.executablePath = "/opt/Kestrune/kestrune-app";
        host = std::make_unique<sim::LocalHost>(world, setup);
        // Stands in for standard error in the context's options, which keeps the program's log out
        // of the test output. It has to stay open for as long as the context lives.
        nullFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    // The exporter goes before the context it was built from, both on the lane where they were
    // made. The host can only go afterwards, since that lane is its own. The descriptor and the
    // folder come last, as the context logs to them. This also works if start() was never called,
    // because resetting a null pointer does nothing.
    ~ExportProcess() {
        sim::onLane(*host, [&] {
            exporter.reset();
            context.reset();
            return true;
        });
        host.reset();
        ::close(nullFD);
        std::filesystem::remove_all(root);
    }

    /// The context, its first log line written, and the export; after any fixture files are in place.
    void start() {
        sim::onLane(*host, [&] {
            ProcessContextOptions options;
            options.sessionLog = SessionLogSettings::inDirectory(root + "/logs");
            options.sessionLog->installCrashMarker = false;
            options.stderrFD = nullFD;
            context = std::make_unique<ProcessContext>(*host, options);
            // The report test looks for this exact text in logs/kestrune.log to show that the
            // running session's log is archived.
            context->logger().log(LogLevel::info, "the run's own line");
            exporter = std::make_unique<DiagnosticsExport>(*context);
            return true;
        });
    }
    // Hands back whatever fn returns, for example the Moment from now(). Callables with nothing to
    // report return true, and their callers drop it.
    template <class F>
    auto run(F fn) {
        return sim::onLane(*host, std::move(fn));
    }
    // Builds the entries in memory, with no save panel and no archive. The moment is read from the
    // exporter's own clock in the same lane call, so the first report line carries simulated time
    // and can be compared exactly.
    std::vector<ZipArchive::Entry> collect(const std::vector<std::string>& extraLines = {}) {
        return run([&] { return exporter->collectEntries(extraLines, exporter->now()); });
    }
    std::vector<std::string> names(const std::vector<ZipArchive::Entry>& entries) {
        std::vector<std::string> out;
        for (const auto& entry : entries) out.push_back(entry.name);
        return out;
    }
    std::vector<std::string> logLines() { return context->logger().tailSnapshot(); }
    // Looks for the text anywhere within a line, so an expected message need not include what the
    // logger puts in front of it.
    bool logged(std::string_view text) {
        for (const auto& line : logLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Copies the matching calls of this process in journal order, so back() is the latest one. The
    // journal keeps growing during a test; a test that calls present() repeatedly has to compare
    // counts before and after.
    std::vector<sim::JournalEntry> journal(std::string_view method) {
        std::vector<sim::JournalEntry> out;
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == method) out.push_back(entry);
        return out;
    }
    std::string logs(std::string_view name) const { return root + "/logs/" + std::string(name); }

    // Declared ahead of the host so that it is destroyed after it, even when the constructor
    // throws half-way and the destructor body never runs.
    sim::World world;
    std::string root;
    std::string config;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ProcessContext> context;
    std::unique_ptr<DiagnosticsExport> exporter;
    int nullFD = -1;
};

// The report shows the real directory of the test program, not a simulated one. It depends on
// where the tests are started, so it is looked up instead of written out.
std::string workingDirectory() { return std::filesystem::current_path().string(); }

// The whole report for the fixture World, with no earlier session logs and no configuration file.
TEST(DiagnosticsExport, TheReportReadsTheMachineAndTheProgramLineByLine) {
    ExportProcess process;
    process.start();
    const auto entries = process.collect({"Window manager started: no", "Launch requirements: granted"});
    // Files that do not exist add no entry; they appear only as "not present" lines in the report.
    ASSERT_EQ(process.names(entries), (std::vector<std::string>{"system.txt", "logs/kestrune.log"}));
    const std::string& report = entries[0].data;
    // The whole list is compared, so the order is fixed too: the caller's extra lines come after
    // the displays and before the logs. The second display's origin is turned from top-down to
    // AppKit's bottom-up coordinates against the main display's height: 982 - 0 - 1080 = -98. Its
    // missing screen number leaves out the "display id" part.
    EXPECT_EQ(textLines(report),
              (std::vector<std::string>{
                  "Kestrune diagnostics, 2024-03-05 13:07:59 +01:00",
                  "Kestrune: 1.4.0 (build unknown)",
                  "macOS: Version 14.5 (Build 23F79)",
                  "App path: /opt/Kestrune",
                  "Executable:  /opt/Kestrune/kestrune-app",
                  "Resolved:    /opt/Kestrune/kestrune-app",
                  "Bundle:      /opt/Kestrune",
                  "Working Dir: " + workingDirectory(),
                  "Accessibility granted: yes",
                  "Screen Recording granted: no",
                  "Displays have separate Spaces: yes",
                  "Displays:",
                  "  - Built-in Retina Display: 1512x982 pt, scale 2.0x, 120 Hz, origin (0, 0) AppKit, display id 1, main",
                  "  - LG UltraFine: 1920x1080 pt, scale 1.0x, 60 Hz, origin (1512, -98) AppKit",
                  "Window manager started: no",
                  "Launch requirements: granted",
                  "Log " + process.logs("kestrune.previous.log") + ": not present",
                  "Log " + process.logs("kestrune.previous.2.log") + ": not present",
                  "Log " + process.logs("kestrune.previous.3.log") + ": not present",
                  "Config file: " + process.config + " (not present; built-in defaults)",
              }));
    // Checked on the raw text, since a list of lines does not show how the last one ends: a single
    // newline right after the closing bracket.
    EXPECT_TRUE(report.ends_with(")\n"));
    EXPECT_NE(entries[1].data.find("the run's own line"), std::string::npos);
}

TEST(DiagnosticsExport, TimesAreTheLocalCalendarsWithItsOffset) {
    // A Moment is local calendar fields plus an offset in seconds. The offset is printed, not
    // added: 13:07:59 with 3600 stays 13:07:59 and gains "+01:00". 19800 is 5 * 3600 + 1800, hence
    // "+05:30", and 0 becomes "Z". File names carry neither offset nor colons, so the last two
    // rows share one name.
    const struct {
        DiagnosticsExport::Moment at;
        const char* report;
        const char* name;
    } cases[] = {
        {{{2024, 3, 5, 13, 7, 59}, 3600}, "2024-03-05 13:07:59 +01:00", "Kestrune-diagnostics-2024-03-05-130759.zip"},
        {{{2024, 11, 3, 1, 30, 0}, -4 * 3600}, "2024-11-03 01:30:00 -04:00", "Kestrune-diagnostics-2024-11-03-013000.zip"},
        {{{2025, 1, 6, 9, 0, 5}, 0}, "2025-01-06 09:00:05 Z", "Kestrune-diagnostics-2025-01-06-090005.zip"},
        {{{2025, 1, 6, 9, 0, 5}, 19800}, "2025-01-06 09:00:05 +05:30", "Kestrune-diagnostics-2025-01-06-090005.zip"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DiagnosticsExport::reportTime(c.at), c.report);
        EXPECT_EQ(DiagnosticsExport::proposedFileName(c.at), c.name);
    }
    ExportProcess process;
    process.start();
    // The scenario's 12:07:59 UTC falls before summer time begins in Berlin, so the local time is
    // one hour ahead: 13:07:59 with an offset of 3600.
    EXPECT_EQ(process.run([&] { return process.exporter->now(); }),
              (DiagnosticsExport::Moment{{2024, 3, 5, 13, 7, 59}, 3600}));
}

// Only regular files of this user are read, without following a link and
// without waiting on a fifo; an empty log is an empty entry.
TEST(DiagnosticsExport, LogsThatAreNotThisUsersPlainFilesAreLeftOutAndNoted) {
    ExportProcess process;
    // The link's target is a readable file of this user, so only the link itself can be the reason
    // for leaving the entry out.
    writeFile(process.root + "/elsewhere.log", "someone else's text");
    std::filesystem::create_symlink(process.root + "/elsewhere.log", process.logs("kestrune.previous.log"));
    writeFile(process.logs("kestrune.previous.2.log"), "");
    // Nothing ever opens this fifo for writing. A plain blocking open for reading would wait for a
    // writer and hang the test here.
    ASSERT_EQ(::mkfifo(process.logs("kestrune.previous.3.log").c_str(), 0600), 0);
    process.start();
    auto entries = process.collect();
    EXPECT_EQ(process.names(entries),
              (std::vector<std::string>{"system.txt", "logs/kestrune.log", "logs/kestrune.previous.2.log"}));
    EXPECT_EQ(entries[2].data, "");
    const auto lines = textLines(entries[0].data);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Log " + process.logs("kestrune.previous.log") + ": not present"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Log " + process.logs("kestrune.previous.3.log") + ": not present"),
              lines.end());

    // The second round changes the folder under the same running process, which shows that a
    // collection looks at the disk again and does not reuse what it found before.
    std::filesystem::remove(process.logs("kestrune.previous.3.log"));
    std::filesystem::create_directory(process.logs("kestrune.previous.3.log"));
    // Giving a file to another user needs root. Without it the symbolic link from the first round
    // stays in place, and the expected names are the same either way.
    if (::geteuid() == 0) {
        // The link has to go first: both the write and the chown follow links and would otherwise
        // change elsewhere.log.
        std::filesystem::remove(process.logs("kestrune.previous.log"));
        writeFile(process.logs("kestrune.previous.log"), "another user's log");
        ASSERT_EQ(::chown(process.logs("kestrune.previous.log").c_str(), 65534, 65534), 0);
    }
    entries = process.collect();
    EXPECT_EQ(process.names(entries),
              (std::vector<std::string>{"system.txt", "logs/kestrune.log", "logs/kestrune.previous.2.log"}))
        << "a folder is left out too" << (::geteuid() == 0 ? ", and a log another user owns" : "");
}

// A pending change is flushed first, so the archived file is the running one;
// when it cannot be, the report says so rather than vouch for the file.
TEST(DiagnosticsExport, APendingConfigurationChangeIsWrittenBeforeTheFileIsRead) {
    {
        ExportProcess process;
        // The file holds no setting at first, so the key found in the archived text can only have
        // come from the store writing its change.
        writeFile(process.config, "[general]\n");
        process.start();
        process.run([&] {
            process.context->configStore().set("general.quick-jump-enabled", JSONValue(false));
            return true;
        });
        const auto entries = process.collect();
        ASSERT_EQ(process.names(entries).back(), "config.toml");
        EXPECT_NE(entries.back().data.find("quick-jump-enabled = false"), std::string::npos) << entries.back().data;
        EXPECT_EQ(textLines(entries[0].data).back(), "Config file: " + process.config + " (included as config.toml)");
    }
    {
        // An unparseable file: the store runs on its defaults and refuses to write.
        ExportProcess process;
        // The closing bracket is missing, which makes the whole file unparseable.
        writeFile(process.config, "[general\n");
        process.start();
        process.run([&] {
            process.context->configStore().set("general.quick-jump-enabled", JSONValue(false));
            return true;
        });
        const auto entries = process.collect();
        const auto lines = textLines(entries[0].data);
        // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
        // number.
        ASSERT_GE(lines.size(), 2u);
        // The warning stands directly before the usual configuration line. The file is still
        // archived, with the content it has on disk.
        EXPECT_EQ(lines[lines.size() - 2], "Config file: unsaved changes could not be written before the export");
        EXPECT_EQ(lines.back(), "Config file: " + process.config + " (included as config.toml)");
    }
}

TEST(DiagnosticsExport, TheSavePanelThenTheArchiveTheLogLineAndTheReveal) {
    ExportProcess process;
    std::filesystem::create_directories(process.root + "/home/Desktop");
    writeFile(process.config, "[general]\n");
    process.start();
    std::size_t journalledBeforeModal = 0;
    // Notes how long the journal is when the hook fires. Entries from that index on were made
    // after the hook, which is what the order check below builds on.
    process.exporter->willPresentModal = [&] { journalledBeforeModal = process.world.journal().entries(process.host->pid()).size(); };
    const std::string chosen = process.root + "/home/Desktop/K.zip";
    // The answer has to be scripted beforehand, because present() opens the panel and goes on to
    // write the archive within one lane call.
    process.world.scriptSavePanelAnswer(chosen);
    process.run([&] {
        process.exporter->present({"Window manager started: yes"});
        return true;
    });

    const auto panels = process.journal("panel.runSavePanel");
    ASSERT_EQ(panels.size(), 1u);
    // The journal renders arguments as text: strings in quotes, lists in brackets. The last one is
    // the start folder, which is the Desktop created above.
    EXPECT_EQ(panels[0].arguments,
              (std::vector<sim::JournalValue>{
                  "\"Export Diagnostics\"",
                  "\"This file includes your window titles, app names, settings, and file paths that contain your "
                  "account name. Kestrune uploads nothing: the zip is saved only where you choose.\"",
                  "\"Export\"", "\"Kestrune-diagnostics-2024-03-05-130759.zip\"", "[\"zip\"]",
                  "\"" + process.root + "/home/Desktop\""}));
    // The hook, then the activation, then the panel.
    const auto all = process.world.journal().entries(process.host->pid());
    std::vector<std::string> after;
    for (std::size_t i = journalledBeforeModal; i < all.size(); ++i)
        if (all[i].method == "workspace.activate" || all[i].method == "panel.runSavePanel") after.emplace_back(all[i].method);
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0], "workspace.activate");
    EXPECT_EQ(after[1], "panel.runSavePanel");
    // The count starts at zero, so a positive value shows that the hook really ran; otherwise the
    // order check would have covered the whole journal.
    ASSERT_GT(journalledBeforeModal, 0u);

    // Reads the finished archive back from disk, so this covers the writing as well as the choice
    // of entries.
    const auto entries = zipEntries(fileBytes(chosen));
    ASSERT_TRUE(entries);
    EXPECT_EQ(entryNames(*entries), (std::vector<std::string>{"system.txt", "logs/kestrune.log", "config.toml"}));
    EXPECT_TRUE(process.logged("INFO  diagnostics: exported " + chosen));
    const auto reveals = process.journal("workspace.revealInFileBrowser");
    ASSERT_EQ(reveals.size(), 1u);
    EXPECT_EQ(reveals[0].arguments, (std::vector<sim::JournalValue>{"\"" + chosen + "\""}));
}

TEST(DiagnosticsExport, ACancelledPanelWritesAndLogsNothing) {
    ExportProcess process;
    process.start();
    // Taken after start(), which logs lines itself. Comparing the count catches an extra line
    // whatever its text.
    const std::size_t linesBefore = process.logLines().size();
    process.run([&] {
        // No answer was scripted for the panel, and the simulated one then reports "cancelled".
        process.exporter->present({});
        return true;
    });
    const auto panels = process.journal("panel.runSavePanel");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].arguments.back(), sim::JournalValue("none")) << "no Desktop folder, no start folder";
    EXPECT_EQ(panels[0].result, sim::JournalValue("cancelled"));
    EXPECT_EQ(process.logLines().size(), linesBefore);
    EXPECT_TRUE(process.journal("workspace.revealInFileBrowser").empty());
    EXPECT_TRUE(process.journal("panel.runAlert").empty());
}

// An unwritable place, a folder, or an archive past the format's limits: the
// ERROR line and the alert, and no reveal.
TEST(DiagnosticsExport, AFailedExportIsLoggedAndShownInAnAlert) {
    ExportProcess process;
    process.start();
    std::filesystem::create_directories(process.root + "/folder.zip");
    const struct {
        const char* what;
        std::string path;
        bool tooLarge;
        std::string description;
    } cases[] = {
        {"a missing folder", process.root + "/missing/K.zip", false, "No such file or directory"},
        {"a path that names a folder", process.root + "/folder.zip", false, "Is a directory"},
        {"an archive too large", process.root + "/K.zip", true, "The archive is too large for the zip format."},
    };
    for (const auto& c : cases) {
        // Set again for each case, so the failing writer cannot carry over to a case added after
        // it.
        process.exporter->archiveWriter = ZipArchive::archive;
        // Returns the size error directly, which reaches that path without building an archive of
        // the real limit's size.
        if (c.tooLarge)
            process.exporter->archiveWriter = [](std::span<const ZipArchive::Entry>, const ZipDate&)
                -> Result<std::string, ZipArchive::TooLarge> { return ZipArchive::TooLarge{}; };
        // Alerts from earlier cases remain in the journal, so each case expects exactly one more
        // than before.
        const std::size_t alertsBefore = process.journal("panel.runAlert").size();
        process.world.scriptSavePanelAnswer(c.path);
        process.run([&] {
            process.exporter->present({});
            return true;
        });
        EXPECT_TRUE(process.logged("ERROR diagnostics: export to " + c.path + " failed: " + c.description)) << c.what;
        const auto alerts = process.journal("panel.runAlert");
        ASSERT_EQ(alerts.size(), alertsBefore + 1) << c.what;
        EXPECT_EQ(alerts.back().arguments,
                  (std::vector<sim::JournalValue>{"\"Couldn't export diagnostics\"", "\"" + c.description + "\"",
                                                  "[\"OK\"]"}))
            << c.what;
        // Asks for a regular file and not for mere existence, because folder.zip exists throughout
        // as a folder.
        EXPECT_FALSE(std::filesystem::is_regular_file(c.path)) << c.what;
    }
    EXPECT_TRUE(process.journal("workspace.revealInFileBrowser").empty());
}

// A write that fails part-way (here, past the file-size limit, as a full disk
// would) leaves the file the user chose to replace as it was.
TEST(DiagnosticsExport, AWriteThatFailsLeavesTheReplacedFileAsItWas) {
    ExportProcess process;
    // Random bytes hardly compress, so the archive stays well above the 128 KiB limit set below.
    // The fixed seed gives the same bytes in each run.
    std::string noise(256 * 1024, '\0');
    std::mt19937 random(3);
    for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
    writeFile(process.config, "# " + noise);
    process.start();
    const std::string chosen = process.root + "/K.zip";
    writeFile(chosen, "the archive exported yesterday");

    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process. While it is ignored, the write that crosses the limit
    // fails with "File too large" instead, and the export can handle that error.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = before;
    // Only the soft limit is lowered. With the hard limit kept, the old value can be restored
    // without special rights. The limit applies to the whole test program, so it is in force only
    // around present().
    limited.rlim_cur = 128 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    process.world.scriptSavePanelAnswer(chosen);
    process.run([&] {
        process.exporter->present({});
        return true;
    });
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(fileBytes(chosen), "the archive exported yesterday");
    EXPECT_TRUE(process.logged("ERROR diagnostics: export to " + chosen + " failed: File too large"));
    // The trailing dot in the prefix keeps K.zip itself out of the count; each match adds one.
    std::size_t leftovers = 0;
    for (const auto& item : std::filesystem::directory_iterator(process.root))
        leftovers += item.path().filename().string().starts_with("K.zip.");
    EXPECT_EQ(leftovers, 0u) << "no temporary file stays";
}

}  // namespace
}  // namespace kestrune::diagnostics_export_tests
