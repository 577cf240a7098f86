/*
 * Draws the Keyboard pane in three states and compares each picture with a stored one. A test
 * first puts the scene's store and pane into the wanted state; expectPane then builds the pane's
 * node in a host of its own, outside the Settings window, and renders it. Because that tree is
 * built afresh from the current state, the tests need no settle in between.
 */
#include "tests/Kestrune/KeybindingEditorView/KeybindingEditorScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/ChordStylePicker/ChordStylePicker.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kestrune::testing {
namespace {

constexpr std::uint32_t pictureOption = KeyModifiers::optionBit;
constexpr std::uint32_t pictureOptionCommand = KeyModifiers::optionBit | KeyModifiers::commandBit;

/// The pane alone at the size it is drawn, as its window lays it out.
void expectPane(KeyboardPaneScene& scene, Size size, const char* golden) {
    // Everything happens inside one run block, because the root closure refers to the local size
    // and scene by reference and the host must not outlive them.
    scene.run([&] {
        // The pane is told the same size as the frame below, so its layout and the drawn area
        // agree.
        scene.pane().paneSize = size;
        ViewHost host(scene.context->textSystem(), [] { return 0.0; });
        host.setRoot([&] {
            ViewNode frame;
            frame.kind = ViewNode::Kind::vstack;
            frame.id = "frame";
            frame.fixedWidth = size.width;
            frame.fixedHeight = size.height;
            frame.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewColor{0.93, 0.93, 0.93, 1}, {}, 0, {}});
            frame.children.push_back(scene.pane().node(ViewEnvironment{}));
            return frame;
        }, size.width);
        ViewSurface surface(size, 2);
        host.render(surface);
        // The path starts from the source directory, so the test does not depend on the directory
        // it is run from.
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/KeybindingEditorView/golden" / golden);
        return true;
    });
}

TEST(KeyboardPanePicture, RecordingARowWithTheDefaultBindings) {
    KeyboardPaneScene scene;
    scene.run([&] {
        scene.pane().beginRecording(command("scrollLeft"));
        return true;
    });
    expectPane(scene, Size{560, 380}, "keyboard-recording.png");
}

// Sets up trouble in the strip group and then a pending question on top, which the footer puts
// ahead of its conflict and Option notices.
TEST(KeyboardPanePicture, TheUsedByQuestionAndChipsInTrouble) {
    KeyboardPaneScene scene;
    scene.run([&] {
        // Scroll Left: one chip another command holds, one that shadows ⌥E.
        scene.keybindings->setChords({KeyChord{123, pictureOptionCommand}, KeyChord{14, pictureOption}},
                                     command("scrollLeft"));
        scene.keybindings->setChords({KeyChord{123, pictureOptionCommand}}, command("toggleMinimap"));
        scene.pane().state.expanded = {"strip"};
        scene.pane().beginRecording(command("scrollRight"));
        // Scroll Left and Toggle Minimap already hold this chord, so capturing it for Scroll Right
        // raises the "used by" question and closes the recorder.
        scene.pane().handleCapture(KeyChord{123, pictureOptionCommand}, false, command("scrollRight"));
        return true;
    });
    expectPane(scene, Size{560, 560}, "keyboard-question.png");
}

// The scene clears the overrides when it starts, so the three chords set here are the entire
// custom table.
TEST(KeyboardPanePicture, OptionHomeRowWithACustomTableOfThree) {
    KeyboardPaneScene scene("[keybindings]\npreset-base = \"option\"\npreset-layout = \"home-row\"\n");
    scene.run([&] {
        scene.keybindings->setChords({KeyChord{50, 6400}}, command("toggleMinimap"));
        scene.keybindings->setChords({KeyChord{42, 6400}}, command("toggleBorder"));
        scene.keybindings->setChords({KeyChord{44, 6400}}, command("toggleLimelight"));
        return true;
    });
    expectPane(scene, Size{560, 380}, "keyboard-style-custom.png");
}

}  // namespace
}  // namespace kestrune::testing
