/*
 * A window's document path, web address or title is turned into one piece of evidence: a display
 * name, a weight and three flags. Paths are walked upwards until the fake probe reports an anchor,
 * and titles reach the same lookup once a path or a workspace name has been read out of them. The
 * weight falls with the strength of the source, from 1.0 for an anchored project to 0.35 for a
 * bare title segment or a workspace address. Text that gives no usable name yields std::nullopt.
 */
#include "FakeProbe.hpp"

#include "KestruneRules/DesktopNaming/SignalContribution.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune::signal_contribution_tests {

using naming_fakes::FakeProbe;
using naming_fakes::git;
using naming_fakes::manifest;
using Paths = std::vector<std::string>;

const DeriveConfig ann = DeriveConfig::defaultFor("/Users/ann");
const std::string projects = "/Users/ann/Projects";

// The last flag marks a name that may be offered but not applied by itself; it leaves the weight
// as it is.
SignalContribution evidence(std::string display, double weight, bool structural, bool anchor, bool block = false) {
    return {std::move(display), weight, structural, anchor, block};
}

TEST(SignalContributionPath, TheWalkStopsAtTheFirstAnchor) {
    FakeProbe probe;
    probe.anchors[projects + "/atlas"] = git();
    EXPECT_EQ(SignalContribution::fromDocumentPath("file:///Users/ann/Projects/atlas/src/main.c", probe, ann),
              evidence("atlas", 1.0, true, true));
    // The document itself is not asked about, and nothing above the anchor is either. The probe
    // adds to this list on every call, so the check has to come before the next lookup.
    EXPECT_EQ(probe.asked, (Paths{projects + "/atlas/src", projects + "/atlas"}));

    // The name the manifest declares wins over the folder's.
    probe.anchors[projects + "/atlas"] = manifest("atlas-web");
    // The manifest replaced the git anchor at the same path, and the tilde is expanded with the
    // home directory from the settings.
    EXPECT_EQ(SignalContribution::fromDocumentPath("~/Projects/atlas/index.html", probe, ann),
              evidence("atlas-web", 1.0, true, true));
    // Percent escapes are decoded; a file address that does not parse loses its scheme alone.
    probe.anchors[projects + "/caf\u00E9"] = git();
    EXPECT_EQ(SignalContribution::fromDocumentPath("file:///Users/ann/Projects/caf%C3%A9/a.txt", probe, ann),
              evidence("caf\u00E9", 1.0, true, true));
    probe.anchors[projects + "/50% off"] = git();
    // In "50% off" the percent sign is not followed by two hexadecimal digits, so nothing may be
    // decoded and the folder must be looked up as written.
    EXPECT_EQ(SignalContribution::fromDocumentPath("file:///Users/ann/Projects/50% off/a.txt", probe, ann),
              evidence("50% off", 1.0, true, true));
}

TEST(SignalContributionPath, WorkspacePackagesBelowTheRoot) {
    FakeProbe probe;
    const std::string root = projects + "/monorepo";
    // The flag marks the repository as a workspace, which lets a folder below it give the name in
    // place of the root.
    probe.anchors[root] = git(true);
    // The name comes from below the root, past folders that merely hold others: in packages/ui/src
    // both "packages" and "src" are containers, so "ui" is left. With no such folder the root's
    // own name is used.
    const struct {
        const char* what;
        std::string path;
        std::string name;
    } cases[] = {
        {"the package below a container", root + "/packages/ui/src/Button.tsx", "ui"},
        {"a document at the root", root + "/README.md", "monorepo"},
        {"only containers below the root", root + "/packages/src/index.ts", "monorepo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalContribution::fromDocumentPath(c.path, probe, ann), evidence(c.name, 1.0, true, true))
            << c.what;

    // A package with its own manifest stops the walk there, with its declared name.
    probe.anchors[root + "/packages/ui"] = manifest("ui-kit");
    // The walk meets this manifest before it reaches the root, so the workspace rule plays no
    // part.
    EXPECT_EQ(SignalContribution::fromDocumentPath(root + "/packages/ui/src/Button.tsx", probe, ann),
              evidence("ui-kit", 1.0, true, true));
}

TEST(SignalContributionPath, FolderBelowADevelopmentRootAndNames) {
    // The empty table forces the fallback: the first folder below a development root gives the
    // name, with 0.7 and no anchor flag.
    FakeProbe none;
    // Long names are kept but blocked from being applied: 24 characters pass, 25 do not, and four
    // hyphenated words are too many. The row of 25 different letters has the same length as
    // "quarterlyplanningoverview", yet is refused outright because it looks random.
    const struct {
        const char* what;
        std::string path;
        std::optional<SignalContribution> expected;
    } cases[] = {
        {"no anchor: the folder below the root", projects + "/notes-app/notes.md",
         evidence("notes-app", 0.7, true, false)},
        {"the folder itself", projects + "/notes-app", evidence("notes-app", 0.7, true, false)},
        {"the root alone names nothing", projects, std::nullopt},
        {"outside every root", "/Volumes/Data/atlas/a.txt", std::nullopt},
        {"Downloads", "/Users/ann/dev/Downloads/a.txt", std::nullopt},
        {"Mobile Documents", "/Users/ann/dev/Mobile Documents/a.txt", std::nullopt},
        {"the user's name in another case", "/Users/ann/dev/ANN/a.txt", std::nullopt},
        {"four hyphenated words", projects + "/my-big-side-project/a.txt",
         evidence("my-big-side-project", 0.7, true, false, true)},
        {"25 characters", projects + "/quarterlyplanningoverview/a.txt",
         evidence("quarterlyplanningoverview", 0.7, true, false, true)},
        {"24 characters", projects + "/quarterlyplanningoverviw/a.txt",
         evidence("quarterlyplanningoverviw", 0.7, true, false, false)},
        {"a random-looking name is no name", projects + "/abcdefghijklmnopqrstuvwxy/a.txt", std::nullopt},
        {"no path", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalContribution::fromDocumentPath(c.path, none, ann), c.expected) << c.what;

    // A project under a private root, or the root itself, is only offered.
    FakeProbe probe;
    probe.anchors["/Users/ann/Clients/acme"] = git();
    probe.anchors["/Users/ann/Documents/Clients"] = git();
    // The private root changes only the last flag; the weight and the anchor are those of any
    // other project.
    EXPECT_EQ(SignalContribution::fromDocumentPath("/Users/ann/Clients/acme/plan.md", probe, ann),
              evidence("acme", 1.0, true, true, true));
    EXPECT_EQ(SignalContribution::fromDocumentPath("/Users/ann/Documents/Clients/x.md", probe, ann),
              evidence("Clients", 1.0, true, true, true));
    // This folder merely begins with the letters of a private root. A plain prefix test would
    // block it, so the match has to end at a path separator.
    probe.anchors["/Users/ann/Clientsx"] = git();
    EXPECT_EQ(SignalContribution::fromDocumentPath("/Users/ann/Clientsx/x.md", probe, ann),
              evidence("Clientsx", 1.0, true, true, false));
}

TEST(SignalContributionWeb, RepositoriesAndWorkspaces) {
    const struct {
        std::string url;
        std::optional<SignalContribution> expected;
    } cases[] = {
        {"https://github.com/owner/repo/pull/12", evidence("repo", 0.65, true, false)},
        {"https://gitlab.com/group/atlas_v2", evidence("atlas", 0.65, true, false)},
        {"https://www.BitBucket.org/team/tools/src", evidence("tools", 0.65, true, false)},
        {"https://github.com/owner", std::nullopt},
        {"https://github.com/owner/readme", std::nullopt},
        {"https://linear.app/acme/issue/ACM-12", evidence("acme", 0.35, false, false)},
        {"https://www.notion.so/studio/Page-1", evidence("studio", 0.35, false, false)},
        {"https://linear.app/", std::nullopt},
        {"https://example.com/owner/repo", std::nullopt},
        {"github.com/owner/repo", std::nullopt},
        {"https://github.com/owner/re po", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SignalContribution::fromWebURL(c.url), c.expected) << c.url;
}

TEST(SignalContributionTitle, EditorsTerminalsAndIDEs) {
    FakeProbe probe;
    // Only atlas is anchored, so the same kind of editor title gives 1.0 for atlas, confirmed by a
    // folder, and 0.55 for orbit, known from the title alone.
    probe.anchors[projects + "/atlas"] = git();
    // The application decides which part is read: the last segment for editors, the path after the
    // colon for terminals, and the first segment or a bracketed path for JetBrains. Additions such
    // as "[SSH: host]" and "(Workspace)" are removed before the lookup. Titles of other
    // applications are ignored, even when they have the same shape.
    const struct {
        const char* what;
        std::string title;
        std::string bundleID;
        std::optional<SignalContribution> expected;
    } cases[] = {
        {"an editor's workspace held by a root", "main.ts \u2014 atlas [SSH: host]", "com.microsoft.VSCode",
         evidence("atlas", 1.0, true, true)},
        {"an editor's workspace held by none", "main.ts \u2014 orbit", "com.todesktop.cursor",
         evidence("orbit", 0.55, true, false)},
        {"the em dash wins over a hyphen", "a - b \u2014 orbit (Workspace)", "com.vscodium",
         evidence("orbit", 0.55, true, false)},
        {"an empty last segment", "main.ts \u2014 ", "com.microsoft.VSCode", std::nullopt},
        {"a terminal's path", "ann@mac: ~/Projects/atlas", "com.apple.Terminal", evidence("atlas", 1.0, true, true)},
        {"a terminal without a path", "ann@mac: zsh", "com.googlecode.iterm2", std::nullopt},
        {"JetBrains' bracketed path", "atlas [~/Projects/atlas] \u2013 main.kt", "com.jetbrains.intellij",
         evidence("atlas", 1.0, true, true)},
        {"JetBrains without brackets: its first segment", "orbit \u2013 main.kt", "com.jetbrains.goland",
         evidence("orbit", 0.35, false, false)},
        {"Xcode's first segment", "Atlas \u2014 AppDelegate.swift", "com.apple.dt.Xcode",
         evidence("Atlas", 0.35, false, false)},
        {"any other application", "atlas \u2014 notes", "com.apple.TextEdit", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalContribution::fromTitle(c.title, c.bundleID, probe, ann), c.expected) << c.what;
}

}  // namespace kestrune::signal_contribution_tests
