/*
 * Checks the About pane at three depths: the version line as a plain function of a bundle, the
 * placed texts and frames of an open settings window, and the rendered pixels against a stored
 * picture. All three take their bundle from aboutBundle. The two window tests show the About tab
 * first and then touch the window only inside scene.run.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Preferences/AboutView.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The About pane: its version line from the bundle's entries of any kind,
// its texts and their styles, the description wrapped within 400 points
// and centred on a narrow window, and its picture.

namespace kestrune {
namespace {

using Tab = PreferencesWindowController::Tab;
using testing::SettingsWindowScene;

// An empty optional leaves its key out of the bundle altogether, so a missing entry and an entry
// of the wrong kind stay two different inputs.
MainBundle aboutBundle(std::optional<PlistValue> version, std::optional<PlistValue> build) {
    MainBundle bundle;
    if (version) bundle.info["CFBundleShortVersionString"] = *version;
    if (build) bundle.info["CFBundleVersion"] = *build;
    return bundle;
}

TEST(AboutView, TheVersionLineShowsADashForAnEntryMissingOrOfAnotherKind) {
    // Only strings are shown, and an empty string counts as one: version "" with a boolean build
    // gives "Version", two spaces and a dash in parentheses. The integer 2 and the real 412.0 are
    // not turned into text, so both become dashes.
    const struct {
        std::optional<PlistValue> version;
        std::optional<PlistValue> build;
        const char* line;
    } cases[] = {
        {PlistValue(std::string("2.1")), PlistValue(std::string("412")), "Version 2.1 (412)"},
        {std::nullopt, PlistValue(std::string("412")), "Version — (412)"},
        {std::nullopt, std::nullopt, "Version — (—)"},
        {PlistValue(std::int64_t{2}), PlistValue(412.0), "Version — (—)"},
        {PlistValue(std::string("")), PlistValue(true), "Version  (—)"},
    };
    for (const auto& c : cases) EXPECT_EQ(AboutView::versionLine(aboutBundle(c.version, c.build)), c.line);
}

TEST(AboutView, ShowsItsTextsAndWrapsTheDescriptionCentredOnANarrowWindow) {
    SettingsWindowScene scene({}, aboutBundle(PlistValue(std::string("2.1")), PlistValue(std::string("412"))));
    scene.show(Tab::about);
    scene.run([&] {
        // Asks for less than the window allows; the frame of 840 by 600 expected below shows the
        // request being raised. The resize has a run of its own, so the probe in the next one is
        // made after it.
        scene.panels().setContentSize(scene.controller->window(), Size{600, 500});  // kept at its minimum
        return true;
    });
    scene.run([&] {
        ViewProbe probe = scene.probe();
        EXPECT_EQ(probe.text("about.name"), "Kestrune");
        EXPECT_EQ(probe.text("about.tagline"), "Scrollable Tiling Window Manager");
        EXPECT_EQ(probe.text("about.description"), AboutView::description);
        EXPECT_EQ(probe.text("about.version"), "Version 2.1 (412)");
        const PlacedNode* symbol = probe.byID("about.symbol");
        // The pointer comes first in each of these conditions, so a missing node fails the
        // expectation instead of being dereferenced.
        EXPECT_TRUE(symbol && symbol->node->symbol == "rectangle.split.2x1" && symbol->node->symbolSize == 60 &&
                    symbol->node->accessibility.hidden);
        const PlacedNode* name = probe.byID("about.name");
        EXPECT_TRUE(name && name->node->text->runs[0].size == 26 && name->node->text->runs[0].weight == FontWeight::semibold);
        const PlacedNode* version = probe.byID("about.version");
        EXPECT_TRUE(version && version->node->text->runs[0].monospacedDigits && version->node->text->runs[0].size == 12);

        const PlacedNode* pane = probe.byID(PreferencesRootView::paneID(PreferencesRootView::Pane::about));
        const PlacedNode* description = probe.byID("about.description");
        EXPECT_EQ(scene.panels().frame(scene.controller->window()).size, (Size{840, 600}));
        // A failed EXPECT does not stop the lambda, and ASSERT cannot be used in one that returns
        // a value, so the pointers are tested before the frames are read.
        if (pane && description) {
            EXPECT_LE(description->frame.width(), 400);
            EXPECT_GT(description->frame.height(), 2 * 12) << "wrapped over lines";
            EXPECT_NEAR(description->frame.midX(), pane->frame.midX(), 0.5) << "centred";
        }
        return true;
    });
}

TEST(AboutView, ThePicture) {
    SettingsWindowScene scene({}, aboutBundle(PlistValue(std::string("2.1")), PlistValue(std::string("412"))));
    scene.show(Tab::about);
    scene.run([&] {
        // The window's content lies under its title bar.
        ViewSurface surface(scene.panels().contentRect(scene.controller->window()).size, 1);
        // The surface has scale 1 and the size of the content rectangle, so one pixel of the
        // stored picture is one point of the pane and the title bar takes no part in it.
        scene.controller->hosting().view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Preferences/golden/settings-about.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
