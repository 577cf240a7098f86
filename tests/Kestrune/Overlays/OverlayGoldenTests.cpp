#include "Kestrune/Overlays/ActionNotePanel.hpp"
#include "Kestrune/Overlays/DesktopSwitchOverlay.hpp"
#include "Kestrune/Overlays/GhostKeysHUD.hpp"
#include "Kestrune/Overlays/Keycap.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrune {
namespace {

// The picture of a tree at 2×, against its golden file within the pills'
// tolerance: font rasterisation may differ a little between FreeTypes.
void expectGolden(const ViewNode& root, std::optional<double> width, const std::string& name) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return root; }, width);
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    const auto golden = std::filesystem::path(testSourceDir()) / "tests/Kestrune/Overlays/golden" / (name + "@2x.png");
    if (std::getenv("KESTRUNE_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(surface.writePNG(golden.string()));
    }
    int w = 0, h = 0;
    const auto expected = ViewSurface::readPNG(golden.string(), w, h);
    ASSERT_TRUE(expected) << golden;
    ASSERT_EQ(w, surface.pixelWidth());
    ASSERT_EQ(h, surface.pixelHeight());
    const auto got = surface.pixels();
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        int pixelWorst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            pixelWorst = std::max(pixelWorst, std::abs(int((got[i] >> shift) & 0xff) - int(((*expected)[i] >> shift) & 0xff)));
        worst = std::max(worst, pixelWorst);
        differing += pixelWorst > 8;
    }
    EXPECT_LE(worst, 48) << name;
    EXPECT_LE(differing, got.size() / 50) << name;
}

TEST(OverlayPictures, EachViewLooksAsItsGoldenPicture) {
    const ViewColor accent{0, 0.48, 1, 1};
    ChordView chord{KeyChord{124, KeyModifiers::option.rawValue | KeyModifiers::command.rawValue},
                    KeyModifiers::command};
    expectGolden(chord.build("chord", accent), std::nullopt, "chord-row");

    GhostKeysView ghost;
    ghost.mods = GhostKeysView::standardMods();
    ghost.held = KeyModifiers{KeyModifiers::option, KeyModifiers::command};
    ghost.lastKeyCode = 124;
    ghost.keyFlash = true;
    ghost.commandTitle = [](const KeyChord&) { return std::optional<std::string>("Focus Right"); };
    ghost.accent = accent;
    expectGolden(ghost.build(), GhostKeysView::panelWidth, "shortcut-keys");

    expectGolden(ActionNotePanel::content("Scratchpad is off in Labs", "Dismiss note", [](bool) {}, [] {}),
                 ActionNotePanel::width, "action-note");

    expectGolden(DesktopSwitchOverlayView{3, std::nullopt, 560}.build(), std::nullopt, "desktop-switch-number");
    expectGolden(DesktopSwitchOverlayView{3, "Mail", 560}.build(), std::nullopt, "desktop-switch-name");
}

}  // namespace
}  // namespace kestrune
