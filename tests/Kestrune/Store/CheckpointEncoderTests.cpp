/*
 * Holds an encoder that reuses work between checkpoints to the text `WireCoder` gives for the
 * whole checkpoint. One test takes a single encoder through a chain of edits, each built on the
 * one before, so their order matters; the other switches one encoder between a checkpoint and its
 * copy. Both also check `sameAsLast`, which must answer for the checkpoint encoded last and not
 * for any earlier one.
 */
#include "Kestrune/Store/CheckpointEncoder.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

using Checkpoint = LayoutRecovery::Checkpoint;

// The checkpoint files a canvas under its display and Desktop, so uuid "B" is found as "D:B"
// below. Process id and width are fixed; canvases differ just in uuid, window ids and scroll
// offset.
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
// cannot be encoded fails the encoding as it fails the whole one. It tells a
// checkpoint equal to the last one it encoded from any edit since.
TEST(CheckpointEncoder, EveryEncodingIsTheWholeCheckpointsText) {
    CheckpointEncoder encoder;
    Checkpoint checkpoint("boot:one");
    std::optional<Checkpoint> last;
    // `last` mirrors what the encoder should remember. It is compared before the encoding, while
    // it still stands for the previous checkpoint, and replaced afterwards. A failed encoding
    // empties it, so nothing counts as the same until one succeeds again.
    const auto same = [&](const char* what) {
        EXPECT_EQ(encoder.sameAsLast(checkpoint), last && *last == checkpoint) << what;
        const auto whole = WireCoder::encode(checkpoint.toJSON());
        const auto reused = encoder.encode(checkpoint);
        // Asserted rather than expected, because the lines below read the value or the error of
        // both results and need them to agree on which one there is.
        ASSERT_EQ(static_cast<bool>(whole), static_cast<bool>(reused)) << what;
        if (whole) EXPECT_EQ(*reused, *whole) << what;
        else EXPECT_EQ(reused.error().message(), whole.error().message()) << what;
        last = whole ? std::optional(checkpoint) : std::nullopt;
        EXPECT_EQ(encoder.sameAsLast(checkpoint), static_cast<bool>(whole)) << what;
    };
    same("no canvases");
    checkpoint.update(savedCanvas("B", {1, 2}), false);
    checkpoint.update(savedCanvas("D", {3}), false);
    checkpoint.pendingWindows = {1, 3};
    same("two canvases");
    same("the same again");
    checkpoint.update(savedCanvas("A", {4}), true);
    // The keys now sort as D:A, D:B, D:C "quoted", D:D, so new canvases fall before and between
    // those already encoded. The quotation marks have to be escaped in the JSON text.
    checkpoint.update(savedCanvas("C \"quoted\"", {5}), false);
    // Writes through the map and not through `update`, so the encoder must notice a change made in
    // place.
    checkpoint.canvases.at("D:B").scrollOffset = 120.5;
    same("canvases added before, between and after, one changed");
    checkpoint.canvases.erase("D:D");
    checkpoint.canvases.erase("D:A");
    checkpoint.freeze();
    same("the first and the last removed, all frozen");
    // JSON has no form for NaN, so the whole encoding fails and the reusing one must fail with the
    // same message.
    checkpoint.canvases.at("D:B").scrollOffset = std::numeric_limits<double>::quiet_NaN();
    same("a canvas that does not encode");
    // Follows a failure, so no text from the failed attempt may turn up in this one.
    checkpoint.canvases.at("D:B").scrollOffset = 3;
    same("encodable again");
    checkpoint.canvases.clear();
    same("every canvas gone");
    checkpoint.update(savedCanvas("B", {1}), false);
    same("one canvas again");
    // Each part of the checkpoint but the canvases counts.
    const std::vector<std::pair<const char*, std::function<void(Checkpoint&)>>> edits = {
        {"the epoch", [](Checkpoint& c) { c.epoch = "boot:two"; }},
        {"a current Desktop", [](Checkpoint& c) { c.current["B"] = LayoutRecovery::Desktop{"D", "B", 0, 2}; }},
        {"a frozen canvas", [](Checkpoint& c) { c.frozen.insert("D:B"); }},
        {"a frozen current Desktop", [](Checkpoint& c) { c.frozenCurrent.insert("B"); }},
        {"a pending window", [](Checkpoint& c) { c.pendingWindows.insert(9); }},
        {"a frozen window", [](Checkpoint& c) { c.frozenWindows["D:B"].insert(9); }},
        {"the generation", [](Checkpoint& c) { c.generation += 1; }},
        {"a window's width", [](Checkpoint& c) { c.canvases.at("D:B").windows.front().width = 500; }},
        {"a canvas under another key", [](Checkpoint& c) {
             // The canvas still names Desktop "B" while its key becomes "D:C", so an unchanged
             // canvas is not enough for reuse: the key counts as well.
             auto canvas = c.canvases.at("D:B");
             c.canvases.erase("D:B");
             c.canvases.insert_or_assign("D:C", std::move(canvas));
         }},
        {"a canvas written as it was", [](Checkpoint& c) {
             // Relies on the edit before it having created "D:C". The content stays equal though
             // the canvas is written anew, and the encoder's answer must still agree with
             // comparing the checkpoints.
             auto canvas = c.canvases.at("D:C");
             c.canvases.insert_or_assign("D:C", std::move(canvas));
         }},
    };
    // The edits pile up on one checkpoint and are not undone, so each is compared with the result
    // of the one before.
    for (const auto& [what, edit] : edits) {
        edit(checkpoint);
        same(what);
    }
}

// A copy of a checkpoint carries its canvases' stamps: the encoder tells the
// two apart by what was written to each since, whichever it saw last.
TEST(CheckpointEncoder, ACopyAndItsOriginalAreToldApartByTheirWrites) {
    CheckpointEncoder encoder;
    const auto encodesWhole = [&](const Checkpoint& checkpoint, const char* what) {
        const auto whole = WireCoder::encode(checkpoint.toJSON());
        const auto reused = encoder.encode(checkpoint);
        ASSERT_TRUE(whole && reused) << what;
        EXPECT_EQ(*reused, *whole) << what;
    };
    Checkpoint original("boot:one");
    original.update(savedCanvas("A", {1}), false);
    original.update(savedCanvas("B", {2}), false);
    encodesWhole(original, "the original");
    // Nothing has been written to the copy yet, so it must pass for the checkpoint just encoded.
    Checkpoint copy = original;
    EXPECT_TRUE(encoder.sameAsLast(copy));
    copy.canvases.at("D:B").scrollOffset = 5;
    EXPECT_FALSE(encoder.sameAsLast(copy));
    encodesWhole(copy, "the copy written to");
    EXPECT_FALSE(encoder.sameAsLast(original)) << "not written since, but not what was encoded last";
    // The encoder last saw "D:B" with scroll offset 5 and must go back to the original's 0.
    encodesWhole(original, "the original again");
    EXPECT_TRUE(encoder.sameAsLast(original));
    EXPECT_FALSE(encoder.sameAsLast(copy));
}

}  // namespace
}  // namespace kestrune
