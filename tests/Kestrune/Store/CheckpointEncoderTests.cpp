#include "Kestrune/Store/CheckpointEncoder.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using Checkpoint = LayoutRecovery::Checkpoint;

LayoutRecovery::Canvas savedCanvas(const std::string& uuid, std::vector<std::uint32_t> windows, double scroll = 0) {
    LayoutRecovery::Canvas canvas(LayoutRecovery::Desktop{"D", uuid, 0, 1}, Axis{});
    for (std::uint32_t id : windows) {
        LayoutRecovery::Window window;
        window.id = id;
        window.pid = 7;
        window.width = 400;
        canvas.windows.push_back(window);
    }
    canvas.scrollOffset = scroll;
    return canvas;
}

// One encoder through a session's checkpoints: each text is the one the whole
// checkpoint encodes to, whichever canvases it could reuse, and a canvas that
// cannot be encoded fails the encoding as it fails the whole one.
TEST(CheckpointEncoder, EveryEncodingIsTheWholeCheckpointsText) {
    CheckpointEncoder encoder;
    Checkpoint checkpoint("boot:one");
    const auto same = [&](const char* what) {
        const auto whole = WireCoder::encode(checkpoint.toJSON());
        const auto reused = encoder.encode(checkpoint);
        ASSERT_EQ(static_cast<bool>(whole), static_cast<bool>(reused)) << what;
        if (whole) EXPECT_EQ(*reused, *whole) << what;
        else EXPECT_EQ(reused.error().message(), whole.error().message()) << what;
    };
    same("no canvases");
    checkpoint.update(savedCanvas("B", {1, 2}), false);
    checkpoint.update(savedCanvas("D", {3}), false);
    checkpoint.pendingWindows = {1, 3};
    same("two canvases");
    same("the same again");
    checkpoint.update(savedCanvas("A", {4}), true);
    checkpoint.update(savedCanvas("C \"quoted\"", {5}), false);
    checkpoint.canvases.at("D:B").scrollOffset = 120.5;
    same("canvases added before, between and after, one changed");
    checkpoint.canvases.erase("D:D");
    checkpoint.canvases.erase("D:A");
    checkpoint.freeze();
    same("the first and the last removed, all frozen");
    checkpoint.canvases.at("D:B").scrollOffset = std::numeric_limits<double>::quiet_NaN();
    same("a canvas that does not encode");
    checkpoint.canvases.at("D:B").scrollOffset = 3;
    same("encodable again");
    checkpoint.canvases.clear();
    same("every canvas gone");
}

}  // namespace
}  // namespace kestrune
