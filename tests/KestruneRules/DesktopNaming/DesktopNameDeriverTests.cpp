/*
 * Derivation runs from end to end here: window signals, a table of anchored folders and the
 * settings for one home directory go in, and a decision with its name, confidence, suggestions,
 * reason and source application comes out. Small builders fill the fields a case does not use. The
 * shared probe anchors three folders, so the path a case picks settles whether its name is
 * anchored, private or neither. The later tests cover the variant that never offers a name and the
 * choice between a new project and a remembered one.
 */
#include "FakeProbe.hpp"

#include "KestruneRules/DesktopNaming/DesktopNameDeriver.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrune::desktop_name_deriver_tests {

using naming_fakes::FakeProbe;
using naming_fakes::git;
using Kind = DesktopNameDecision::Kind;

// The home directory matters to the results: "~/Projects/atlas" in a terminal's title must expand
// to the very path the probe holds in its table.
const DeriveConfig ann = DeriveConfig::defaultFor("/Users/ann");
const std::string projects = "/Users/ann/Projects";
constexpr const char* editor = "com.microsoft.VSCode";
constexpr const char* terminal = "com.apple.Terminal";
constexpr const char* browser = "com.apple.Safari";
constexpr const char* chat = "com.tinyspeck.slackmacgap";

// Path, address and title come in that order, so a window known only by its title passes
// std::nullopt twice before it.
WindowSignal window(std::string bundleID, std::optional<std::string> path = std::nullopt,
                    std::optional<std::string> url = std::nullopt, std::optional<std::string> title = std::nullopt) {
    return WindowSignal(std::move(bundleID), "", std::nullopt, std::move(path), std::move(url), std::move(title));
}

// The reason comes before the suggestions here, while the record takes them the other way round.
// No source application is set, as only project decisions carry one in these tests.
DesktopNameDecision activity(std::string name, std::int64_t confidence, std::string reason = "activity floor",
                             std::vector<std::string> suggestions = {}) {
    return {Kind::activity, std::move(name), confidence, std::move(suggestions), std::move(reason), std::nullopt};
}

// Lookup is by exact path, so a document counts as anchored only when the walk upwards reaches one
// of these folders. The folder nova-app is absent, which makes it the unanchored name in the
// cases, and acme lies under a private root.
FakeProbe projectsProbe() {
    FakeProbe probe;
    for (const char* name : {"atlas", "orbit"}) probe.anchors[projects + "/" + name] = git();
    probe.anchors["/Users/ann/Clients/acme"] = git();
    return probe;
}

TEST(DesktopNameDeriver, DecidesProjectSuggestionOrActivity) {
    const std::string atlas = projects + "/atlas/src/main.c";
    const std::string orbit = projects + "/orbit/notes.md";
    // One anchored window gives 70 + 18 = 88, and a second application on the same project brings
    // 103, so confidence is no percentage and may pass 100. When four windows without evidence
    // join two on atlas, it falls to 75 and is still applied. The private project also has 88:
    // being private changes the kind of decision, not its confidence.
    const struct {
        const char* what;
        std::vector<WindowSignal> windows;
        // An activity gets 40 when its category holds two of three windows, but 33 when three
        // categories hold one each. Without windows the confidence is 0 and the reason is empty.
        DesktopNameDecision decision;
    } cases[] = {
        {"one anchored window: 70 and the anchor bonus",
         {window(editor, atlas)},
         {Kind::project, "atlas", 88, {}, "auto-apply", editor}},
        {"two applications on one anchored project: not clamped",
         {window(editor, atlas), window(terminal, std::nullopt, std::nullopt, "ann@mac: ~/Projects/atlas")},
         {Kind::project, "atlas", 103, {}, "auto-apply", editor}},
        {"one title segment alone scores 19.25",
         {window("com.apple.dt.Xcode", std::nullopt, std::nullopt, "Atlas \u2014 App.swift")},
         activity("Development", 40)},
        {"two close clusters: the first loses 10 and stays first",
         {window(editor, projects + "/nova-app/a.md", "https://github.com/o/comet"),
          window(terminal, projects + "/nova-app/b.md", "https://github.com/o/comet")},
         {Kind::suggestion, "nova-app", 70, {}, "below auto threshold", std::nullopt}},
        {"two anchored projects: offered, most windows first",
         {window(editor, atlas), window(terminal, orbit), window(browser, orbit)},
         activity("Development", 40, "multi-cluster ambiguous: orbit, atlas", {"orbit", "atlas"})},
        {"a qualifying private project is only offered",
         {window("com.apple.TextEdit", "/Users/ann/Clients/acme/plan.md")},
         {Kind::suggestion, "acme", 88, {}, "private/codename-capped", std::nullopt}},
        {"low coverage applies an anchored name at full weight",
         {window(editor, atlas), window(terminal, atlas), window(browser), window(browser), window(chat), window(chat)},
         {Kind::project, "atlas", 75, {}, "auto-apply", editor}},
        {"low coverage leaves an unanchored name a suggestion",
         {window(editor, projects + "/nova-app/a.md"), window(terminal, projects + "/nova-app/b.md"), window(browser),
          window(browser), window(chat), window(chat)},
         {Kind::suggestion, "nova-app", 70, {}, "below auto threshold", std::nullopt}},
        {"no evidence: two browser windows of one application and a chat",
         {window(browser), window(browser), window(chat)},
         activity("Research & Browsing", 40)},
        {"three categories of one window each",
         {window(browser), window(chat), window(editor)},
         activity("Workspace", 33)},
        {"no windows", {}, activity("Workspace", 0, "")},
    };
    for (const auto& c : cases) {
        // Each case gets a new probe, because the probe records the paths it is asked for even
        // through a const reference.
        const FakeProbe probe = projectsProbe();
        EXPECT_EQ(DesktopNameDeriver::derive(c.windows, probe, ann), c.decision) << c.what;
    }
}

// Clusters gather by name in any case; the heaviest spelling shows, and ties
// go to the first seen.
TEST(DesktopNameDeriver, ClustersByNameInAnyCase) {
    const FakeProbe probe = projectsProbe();
    // The title is seen first but weighs 0.35 against 1.0 for the anchored path, so a rule that
    // took the first spelling would show ATLAS.
    const std::vector<WindowSignal> windows{
        window("com.apple.dt.Xcode", std::nullopt, std::nullopt, "ATLAS \u2014 App.swift"),
        window(editor, projects + "/atlas/a.c"),
    };
    // The second application can only add to the score if both windows land in one cluster; the
    // path by itself gives 88.
    EXPECT_EQ(DesktopNameDeriver::derive(windows, probe, ann),
              (DesktopNameDecision{Kind::project, "atlas", 103, {}, "auto-apply", editor}));
}

TEST(DesktopNameDeriver, AutoNameNeverSuggests) {
    const FakeProbe probe = projectsProbe();
    const std::vector<WindowSignal> privateProject{window("com.apple.TextEdit", "/Users/ann/Clients/acme/plan.md")};
    // For this same window derive offers acme with 88. Here the offer gives way to the activity
    // with its own confidence, so the private name does not reach the caller.
    EXPECT_EQ(DesktopNameDeriver::autoName(privateProject, probe, ann), activity("Workspace", 40));
    const std::vector<WindowSignal> project{window(editor, projects + "/atlas/main.c")};
    EXPECT_EQ(DesktopNameDeriver::autoName(project, probe, ann).kind, Kind::project);
}

TEST(DesktopNameDeriver, ResolveSticky) {
    const DesktopNameDecision project{Kind::project, "atlas", 88, {}, "auto-apply", editor};
    const DesktopNameDecision suggestion{Kind::suggestion, "acme", 60, {}, "below auto threshold", std::nullopt};
    // The remembered name holds only while its application is among those present, which is why
    // the set of applications changes between the checks.
    const RememberedProject orbit{"orbit", terminal};
    const std::set<std::string> present{terminal, browser};
    // A new project wins although the remembered application is still present, and it brings its
    // own application along to be remembered next.
    EXPECT_EQ(DesktopNameDeriver::resolveSticky(project, orbit, present),
              (StickyResolution{StickyResolution::UseProject{{"atlas", editor}}}));
    EXPECT_EQ(DesktopNameDeriver::resolveSticky(suggestion, orbit, present),
              StickyResolution{StickyResolution::UseSticky{"orbit"}});
    EXPECT_EQ(DesktopNameDeriver::resolveSticky(suggestion, orbit, {browser}),
              StickyResolution{StickyResolution::Fallback{}});
    EXPECT_EQ(DesktopNameDeriver::resolveSticky(suggestion, std::nullopt, present),
              StickyResolution{StickyResolution::Fallback{}});
    // A project decision without its application falls to the remembered one.
    DesktopNameDecision unsourced = project;
    unsourced.provenanceBundleID.reset();
    EXPECT_EQ(DesktopNameDeriver::resolveSticky(unsourced, orbit, present),
              StickyResolution{StickyResolution::UseSticky{"orbit"}});
}

}  // namespace kestrune::desktop_name_deriver_tests
