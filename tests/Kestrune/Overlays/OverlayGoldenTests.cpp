/*
 * Renders the overlay views off screen and compares each with a stored picture. The test builds a
 * view tree with fixed inputs and hands it to expectGolden, which lays it out, draws it and finds
 * the golden file by name.
 */
#include "Kestrune/Overlays/ActionNotePanel.hpp"
#include "Kestrune/Overlays/DesktopSwitchOverlay.hpp"
#include "Kestrune/Overlays/GhostKeysHUD.hpp"
#include "Kestrune/Overlays/Keycap.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrune {
namespace {

// The picture of a tree at 2×, against its golden file.
void expectGolden(const ViewNode& root, std::optional<double> width, const std::string& name) {
    TextSystem text;
    // The clock stands at 0, so nothing that depends on time can change the picture between runs.
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return root; }, width);
    // The surface takes its size from the laid-out tree, so the root must be set first. Without a
    // width the tree finds its own.
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    const auto golden = std::filesystem::path(testSourceDir()) / "tests/Kestrune/Overlays/golden" / (name + "@2x.png");
    expectLikeGolden(surface, golden);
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
    // A fixed title replaces the lookup of real commands, so the picture does not depend on key
    // bindings.
    ghost.commandTitle = [](const KeyChord&) { return std::optional<std::string>("Focus Right"); };
    ghost.accent = accent;
    expectGolden(ghost.build(), GhostKeysView::panelWidth, "shortcut-keys");

    expectGolden(ActionNotePanel::content("Scratchpad is off in Labs", "Dismiss note", [](bool) {}, [] {}),
                 ActionNotePanel::width, "action-note");

    // The same desktop is drawn twice, first without a name and then with one, to cover both forms
    // of the label.
    expectGolden(DesktopSwitchOverlayView{3, std::nullopt, 560}.build(), std::nullopt, "desktop-switch-number");
    expectGolden(DesktopSwitchOverlayView{3, "Mail", 560}.build(), std::nullopt, "desktop-switch-name");
}

}  // namespace
}  // namespace kestrune
