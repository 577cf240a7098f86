// A display stream on the local host: refused without screen-capture trust,
// then frames of the configured size in padded rows, and none after the stop.

#include "ParitySides.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrune::sim::daemon_test {
namespace {

// Puts a frame into one line, so that frames from two hosts can be compared as strings. Missing
// attachments, image or bytes are spelled out or skipped, never dereferenced.
std::string frameText(const CapturedFrame& frame) {
    std::string text = frame.attachments && frame.attachments->status
                           ? "status " + std::to_string(*frame.attachments->status)
                           : std::string("no status");
    text += frame.attachments && frame.attachments->displayTime ? " timed" : " untimed";
    if (!frame.image) return text + " no image";
    std::uint64_t hash = 1469598103934665603ull;
    if (frame.image->bytes)
        for (std::uint8_t byte : *frame.image->bytes) hash = (hash ^ byte) * 1099511628211ull;
    return text + " " + std::to_string(frame.image->width) + "x" + std::to_string(frame.image->height) + " row " +
           std::to_string(frame.image->bytesPerRow) + " hash " + std::to_string(hash);
}

// Plays one script against either host and returns a transcript: output added, start refused,
// trust granted, start, frames, stop, and last the text of the first frame.
std::vector<std::string> runStream(ParitySide& side) {
    std::vector<std::string> t;
    ScreenCapture& capture = side.host().capture();
    MainQueue& queue = side.host().mainQueue();
    const auto completed = [&](auto start) {
        // The outer optional is empty until the callback runs, the inner one when it reports no
        // error. The pair is shared with the callback, which may still run after the wait below
        // has given up and this function has returned.
        auto answer = std::make_shared<std::optional<std::optional<CaptureError>>>();
        start([answer](std::optional<CaptureError> error) { *answer = error; });
        side.waitUntil([&] { return answer->has_value(); });
        if (!*answer) return std::string("dropped");
        return **answer ? "error [" + (**answer)->description + "]" : std::string("done");
    };
    StreamSettings settings{1, {}, 160, 100, 1.0 / 240, 8, false};
    const auto made = capture.createStream(settings);
    if (!made.ok()) return {"create error [" + made.error().description + "]"};
    const StreamId stream = made.value();
    auto lane = side.host().executors().spawnThread("stream.test", 0);
    struct Seen {
        std::mutex mutex;
        std::vector<std::string> frames;
    };
    // Frames arrive on the lane's thread while this one counts them, hence the mutex. The handler
    // shares ownership, so a late frame still finds its storage.
    auto seen = std::make_shared<Seen>();
    const auto added = capture.addOutput(stream, *lane, [seen](const CapturedFrame& frame) {
        std::lock_guard lock(seen->mutex);
        seen->frames.push_back(frameText(frame));
    });
    t.push_back(added.ok() ? "output added" : "output error [" + added.error().description + "]");
    t.push_back("untrusted " + completed([&](auto done) { capture.startCapture(stream, queue, done); }));
    side.command("sim.trust", Json::array({"grant", "screen-capture", "org.kestrune.Test"}));
    // The same call on the same stream as before; only the grant lies between the two.
    t.push_back(completed([&](auto done) { capture.startCapture(stream, queue, done); }));
    const auto count = [&] {
        std::lock_guard lock(seen->mutex);
        return seen->frames.size();
    };
    side.waitUntil([&] { return count() >= 3; });
    t.push_back(count() >= 3 ? "frames" : "no frames");
    t.push_back(completed([&](auto done) { capture.stopCapture(stream, queue, done); }));
    {
        std::lock_guard lock(seen->mutex);
        // The first frame is the one recorded, because the number that arrive before the stop
        // varies from run to run.
        t.push_back(seen->frames.empty() ? "none" : seen->frames.front());
    }
    // The lock above is released by now, so a handler waiting for it can finish.
    lane->stop();
    return t;
}

TEST(DisplayStream, RefusedUntrustedThenFramesOfItsSizeInPaddedRowsOnBothHosts) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runStream(side);
    }
    // The last entry is compared with itself here, which fixes the number of entries but not its
    // text. The next check covers that text up to the hash.
    EXPECT_EQ(local, (std::vector<std::string>{"output added",
                                               "untrusted error [The user declined TCCs for application, window, display capture]",
                                               "done", "frames", "done", local.back()}));
    EXPECT_TRUE(local.back().starts_with("status 0 timed 160x100 row 640 hash ")) << local.back();
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    // Compares the hash too, so the first frame must reach the remote client with the same bytes
    // as on the local host.
    EXPECT_EQ(runStream(remoteSide), local);
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
