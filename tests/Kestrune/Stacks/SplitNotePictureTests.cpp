/*
 * Renders the split note through a ViewHost into a surface at scale 2 and compares the result with
 * a stored golden picture, holding the host's clock at 0 so that time cannot change it.
 */
#include "Kestrune/Stacks/SplitNoteView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrune {
namespace {

TEST(SplitNotePicture, LooksAsItsGoldenPicture) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return SplitNoteView::build("These windows cannot fit in one column", text); });
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Stacks/golden/split-note@2x.png");
}

}  // namespace
}  // namespace kestrune
