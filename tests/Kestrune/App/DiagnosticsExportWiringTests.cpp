#include "tests/Kestrune/App/AppDelegateFixture.hpp"
#include "tests/Kestrune/Diagnostics/ZipReading.hpp"

#include <gtest/gtest.h>

// The export as the running program does it: launched with its session log in
// a folder of its own, the status menu's export with a path chosen in the
// save panel writes the archive of this run.

namespace kestrune {
namespace {

TEST(DiagnosticsExportWiring, TheStatusMenusExportArchivesThisRunsReportLogAndConfiguration) {
    DelegateProgram program({"kestrune"}, "[general]\n");
    program.create();
    program.finishLaunching();
    ASSERT_TRUE(program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5));
    program.world.advance(1.0);
    // The panel answers at once: a started program's polls never let the World fall idle.
    program.world.knobs().modalSeconds = 0;
    const std::string chosen = program.root + "/K.zip";
    program.world.scriptSavePanelAnswer(chosen);
    program.now([](AppDelegate& d) {
        d.launchRequirements->summary = "all granted";
        d.menuBar().onExportDiagnostics();
    });

    const auto entries = zip_reading::zipEntries(zip_reading::fileBytes(chosen));
    ASSERT_TRUE(entries);
    EXPECT_EQ(zip_reading::entryNames(*entries),
              (std::vector<std::string>{"system.txt", "logs/kestrune.log", "config.toml"}));
    const auto lines = zip_reading::textLines(entries->front().second);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(lines.front().starts_with("Kestrune diagnostics, ")) << lines.front();
    // The screen lines, then the delegate's two, the missing archives and the configuration line.
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Window manager started: yes",
                        "Launch requirements: all granted",
                        "Log " + program.root + "/kestrune.previous.log: not present",
                        "Log " + program.root + "/kestrune.previous.2.log: not present",
                        "Log " + program.root + "/kestrune.previous.3.log: not present",
                        "Config file: " + program.root + "/config.toml (included as config.toml)",
                    }));
    EXPECT_TRUE((lines.end() - 7)->starts_with("  - ")) << *(lines.end() - 7);
    const std::string& log = (*entries)[1].second;
    EXPECT_NE(log.find("Kestrune launched"), std::string::npos) << "the run's own lines";
    EXPECT_EQ(log.find("diagnostics: exported"), std::string::npos) << "the line comes after the archive";
    EXPECT_NE(zip_reading::fileBytes(program.root + "/kestrune.log").find("INFO  diagnostics: exported " + chosen),
              std::string::npos);
}

}  // namespace
}  // namespace kestrune
