/*
 * Checks how DiskProbe classifies real folders, built on the fly in a temporary directory that is
 * deleted after each test. The folder helper lays out files and subfolders, and the probe returns
 * a ProjectAnchor or nothing for the path. Separate tests cover the precedence between kinds of
 * evidence, which paths are probed at all, and package files that cannot be read. The last test
 * passes the same probe to DesktopNameDeriver to name whole desktops from their windows.
 */
#include "Kestrune/DesktopNaming/DiskProbe.hpp"
#include "KestruneRules/DesktopNaming/DesktopNameDeriver.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

namespace kestrune::disk_probe_tests {

using Kind = ProjectAnchor::Kind;

// GoogleTest creates a new fixture object for each test, so a root directory and a probe are
// shared by the cases of one test but not between tests.
class DiskProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kestrune-probe-XXXXXX";
        root = mkdtemp(pattern);
    }
    // remove_all deletes a symbolic link itself without following it, so the links made below do
    // no harm to their targets before those are removed in turn.
    void TearDown() override { std::filesystem::remove_all(root); }

    // A folder under the root holding these entries: a name ending in "/" is
    // a folder, any other a file with the given text.
    std::string folder(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        // The name may contain slashes, as in "home/Projects/atlas", because missing parents are
        // created too. Calling this for an existing folder adds to it.
        const std::string path = root + "/" + name;
        std::filesystem::create_directories(path);
        for (const auto& [entry, text] : entries) {
            if (entry.ends_with("/")) {
                std::filesystem::create_directories(path + "/" + entry);
            } else {
                // The stream is a temporary that closes at the end of the statement, so the text
                // is on disk before a test probes the folder.
                std::ofstream(path + "/" + entry) << text;
            }
        }
        return path;
    }

    std::string root;
    DiskProbe probe;
};

TEST_F(DiskProbeTest, AnchorsByWhatTheFolderHolds) {
    // Version control wins over a workspace marker or a workspaces key, which win over a plain
    // manifest. The last value of an anchor tells whether workspace evidence was found, and it is
    // set even when version control decides the kind. With turbo.json beside a named package.json,
    // the result is a workspace root and the name "web" is not reported.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        // The middle value is the declared name, taken from package.json alone and only for a
        // manifest anchor. "@scope/pkg" gives "pkg", while "//" gives an empty name, which is not
        // the same as none. An unreadable or malformed file still counts as a manifest, just
        // without a name. For the case in capitals, the probe has to compare names exactly: on a
        // case-insensitive volume, looking up .git would find .GIT.
        std::optional<ProjectAnchor> anchor;
    } cases[] = {
        {"version control and a workspace marker",
         {{".git/", ""}, {"pnpm-workspace.yaml", ""}},
         ProjectAnchor{Kind::vcs, std::nullopt, true}},
        {"version control alone", {{".git/", ""}}, ProjectAnchor{Kind::vcs, std::nullopt, false}},
        {"a plain file named .git counts", {{".git", "gitdir: ../x"}}, ProjectAnchor{Kind::vcs, std::nullopt, false}},
        {"Mercurial and a package.json with workspaces",
         {{".hg/", ""}, {"package.json", R"({"workspaces":[]})"}},
         ProjectAnchor{Kind::vcs, std::nullopt, true}},
        {"a marker beats the manifest",
         {{"turbo.json", "{}"}, {"package.json", R"({"name":"web"})"}},
         ProjectAnchor{Kind::workspaceRoot, std::nullopt, true}},
        {"a workspaces key and nothing else",
         {{"package.json", R"({"name":"web","workspaces":["a"]})"}},
         ProjectAnchor{Kind::workspaceRoot, std::nullopt, true}},
        {"an Xcode project before the manifest list",
         {{"App.xcodeproj/", ""}, {"Package.swift", ""}},
         ProjectAnchor{Kind::manifest, std::nullopt, false}},
        {"package.json stands before Cargo.toml",
         {{"Cargo.toml", ""}, {"package.json", R"({"name":"web"})"}},
         ProjectAnchor{Kind::manifest, "web", false}},
        {"a scoped name declares the package",
         {{"package.json", R"({"name":"@scope/pkg"})"}},
         ProjectAnchor{Kind::manifest, "pkg", false}},
        {"slashes alone declare an empty name",
         {{"package.json", R"({"name":"//"})"}},
         ProjectAnchor{Kind::manifest, "", false}},
        {"a name kept untrimmed",
         {{"package.json", R"({"name":" web "})"}},
         ProjectAnchor{Kind::manifest, " web ", false}},
        {"a numeric name", {{"package.json", R"({"name":7})"}}, ProjectAnchor{Kind::manifest, std::nullopt, false}},
        {"invalid JSON", {{"package.json", "{name"}}, ProjectAnchor{Kind::manifest, std::nullopt, false}},
        {"not an object", {{"package.json", R"(["name"])"}}, ProjectAnchor{Kind::manifest, std::nullopt, false}},
        {"deep nesting",
         {{"package.json", std::string(100000, '[')}},
         ProjectAnchor{Kind::manifest, std::nullopt, false}},
        {"another manifest declares nothing",
         {{"go.mod", "module x"}},
         ProjectAnchor{Kind::manifest, std::nullopt, false}},
        {"names in capitals are not the names", {{".GIT/", ""}, {"PACKAGE.JSON", "{}"}}, std::nullopt},
        {"an empty folder", {}, std::nullopt},
    };
    // Each case gets its own folder, case0, case1 and so on, so entries of one never show up in
    // another.
    int i = 0;
    for (const auto& c : cases)
        EXPECT_EQ(probe.anchor(folder("case" + std::to_string(i++), c.entries)), c.anchor) << c.what;
}

TEST_F(DiskProbeTest, OnlyExistingFoldersAreProbed) {
    // The folder holds .git and would anchor, so a nullopt for a path that leads back to it comes
    // from the path's form and not from the contents.
    const std::string project = folder("atlas", {{".git/", ""}, {"notes.md", ""}});
    EXPECT_EQ(probe.anchor(project + "/notes.md"), std::nullopt) << "a regular file";
    EXPECT_EQ(probe.anchor(root + "/missing"), std::nullopt);
    EXPECT_EQ(probe.anchor(""), std::nullopt);
    std::filesystem::create_directory_symlink(project, root + "/link");
    EXPECT_TRUE(probe.anchor(root + "/link")) << "a link to a folder is that folder";
    // The subfolder has to exist for src/.. to resolve to the project; otherwise the next check
    // would pass merely because the path is missing.
    folder("atlas/src", {});
    EXPECT_EQ(probe.anchor(project + "/src/.."), std::nullopt) << "a path with a dot-dot component";
    EXPECT_EQ(probe.anchor(project + "/./"), std::nullopt) << "a path with a dot component";
    EXPECT_TRUE(probe.anchor(project + "/"));
}

// Other programs choose these paths: a package.json that is a pipe, a link,
// a folder or too large is unreadable, and the folder keeps the rest of its
// anchor.
TEST_F(DiskProbeTest, AnUnsafePackageFileCountsAsUnreadable) {
    const std::string pipe = folder("pipe", {});
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here,
    // so a probe that simply opened the file would hang this test.
    ASSERT_EQ(mkfifo((pipe + "/package.json").c_str(), 0600), 0);
    EXPECT_EQ(probe.anchor(pipe), (ProjectAnchor{Kind::manifest, std::nullopt, false}));

    // The target would make its own folder a workspace root. The linked folder comes out as a
    // nameless manifest, which shows that the entry's presence counts but the link is not read.
    const std::string target = folder("target", {{"package.json", R"({"name":"web","workspaces":[]})"}});
    const std::string linked = folder("linked", {});
    std::filesystem::create_symlink(target + "/package.json", linked + "/package.json");
    EXPECT_EQ(probe.anchor(linked), (ProjectAnchor{Kind::manifest, std::nullopt, false}));

    const std::string directory = folder("directory", {{"package.json/", ""}});
    EXPECT_EQ(probe.anchor(directory), (ProjectAnchor{Kind::manifest, std::nullopt, false}));

    // Trailing spaces are valid after a JSON value, so padding changes the size and not the
    // meaning. A file of exactly packageFileLimit bytes is read and its workspaces key counts; one
    // more space and only the file's presence counts.
    const std::string padded = R"({"name":"web","workspaces":[]})";
    const std::string atLimit = padded + std::string(DiskProbe::packageFileLimit - padded.size(), ' ');
    EXPECT_EQ(probe.anchor(folder("at-limit", {{"package.json", atLimit}})),
              (ProjectAnchor{Kind::workspaceRoot, std::nullopt, true}));
    EXPECT_EQ(probe.anchor(folder("too-large", {{"package.json", atLimit + " "}})),
              (ProjectAnchor{Kind::manifest, std::nullopt, false}));

    // The byte FF cannot occur in UTF-8, so the whole file is unreadable and its workspaces key is
    // ignored.
    EXPECT_EQ(probe.anchor(folder("not-utf8", {{"package.json", "{\"workspaces\":\"\xFF\"}"}})),
              (ProjectAnchor{Kind::manifest, std::nullopt, false}));
}

// A desktop of five windows on folders built here, named through the probe.
TEST_F(DiskProbeTest, ADesktopNamedThroughTheDisk) {
    // The home folder lies inside the temporary root and is handed to the config, so a terminal
    // title with ~/Projects leads to the folders built here and not to the real home.
    const std::string home = root + "/home";
    folder("home/Projects/atlas", {{".git/", ""}, {"src/", ""}});
    // There is no .git and no manifest, so the probe finds no anchor in this folder and the name
    // has to come from its position under Projects.
    folder("home/Projects/orbit", {{"notes.md", ""}});
    const DeriveConfig config = DeriveConfig::defaultFor(home);
    // The editor's document is given once as a file URL and once as a plain path, and both must
    // work. The scores are 105 with version control and 85 without, so 100 is no upper limit. Both
    // still end in "auto-apply", with the editor's bundle identifier as the last value.
    const struct {
        const char* what;
        std::vector<WindowSignal> windows;
        DesktopNameDecision decision;
    } cases[] = {
        {"an editor, a terminal and a repository page agree on the project",
         {WindowSignal("com.microsoft.VSCode", "Code", std::nullopt, "file://" + home + "/Projects/atlas/src/main.ts"),
          WindowSignal("com.apple.Terminal", "Terminal", std::nullopt, std::nullopt, std::nullopt,
                       "ann@mac: ~/Projects/atlas/src"),
          WindowSignal("com.apple.Safari", "Safari", std::nullopt, std::nullopt, "https://github.com/ann/atlas/pull/3",
                       "Fix the build"),
          WindowSignal("com.apple.Safari", "Safari", std::nullopt, std::nullopt, "https://example.com/docs", "Docs"),
          WindowSignal("com.tinyspeck.slackmacgap", "Slack", std::nullopt, std::nullopt, std::nullopt, "general")},
         {DesktopNameDecision::Kind::project, "atlas", 105, {}, "auto-apply", "com.microsoft.VSCode"}},
        {"without version control the folder below the development root names it, less surely",
         {WindowSignal("com.microsoft.VSCode", "Code", std::nullopt, home + "/Projects/orbit/notes.md"),
          WindowSignal("com.apple.Terminal", "Terminal", std::nullopt, std::nullopt, std::nullopt,
                       "ann@mac: ~/Projects/orbit"),
          WindowSignal("com.apple.Safari", "Safari", std::nullopt, std::nullopt, "https://github.com/ann/orbit", "A"),
          WindowSignal("com.apple.Safari", "Safari", std::nullopt, std::nullopt, "https://example.com/b", "B"),
          WindowSignal("com.tinyspeck.slackmacgap", "Slack", std::nullopt)},
         {DesktopNameDecision::Kind::project, "orbit", 85, {}, "auto-apply", "com.microsoft.VSCode"}},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopNameDeriver::derive(c.windows, probe, config), c.decision) << c.what;
}

}  // namespace kestrune::disk_probe_tests
