/*
 * Renders the rules pane outside its window and holds the pixels against a stored picture. One
 * rule is loaded from configuration text, a blank one is added through the pane, and the pane's
 * tree is wrapped in a grey frame of fixed size.
 */
#include "tests/Kestrune/RulesEditorView/RulesPaneScene.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrune::testing {
namespace {

TEST(RulesPanePicture, ARuleWithAnAppAPatternAndAWidthBesideAFreshOne) {
    RulesPaneScene scene("[[rules]]\ndisplay-name = \"Notes\"\nbundle-id = \"com.example.Notes\"\n"
                         "title-regex = \"^Meeting\"\nwidth-fraction = 0.333\n");
    const Size size{720, 420};
    scene.run([&] {
        scene.pane().addRule();
        // The pane is drawn here by a host of its own, so its size is set by hand to match the
        // frame around it.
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
        // At scale 2 the 720 by 420 points become 1440 by 840 pixels.
        ViewSurface surface(size, 2);
        host.render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/RulesEditorView/golden/rules-pane.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune::testing
