// Screen captures on both hosts: the shareable content, window, region and
// display pictures byte for byte (one over a socket frame's size, in parts),
// the pixel scale, refusals with their domain and code, and a reply the
// simulated Mac drops unanswered, which the program sees dropped too.

#include "ParitySides.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrune::sim::daemon_test {
namespace {

// An answer, or "dropped" when the reply went away unanswered.
template <class R>
std::optional<R> asked(ParitySide& side, const std::function<void(std::function<void(R)>)>& ask) {
    // The answer is shared with the callback, so a reply arriving after this function has returned
    // still writes to live storage.
    auto answer = std::make_shared<std::optional<R>>();
    auto sentinel = std::make_shared<int>(0);
    // The weak pointer is taken before the sentinel moves into the callback, which then holds the
    // only strong reference. When the last copy of the callback is destroyed uncalled, the pointer
    // expires and the wait ends without an answer.
    std::weak_ptr<int> alive = sentinel;
    ask([answer, sentinel = std::move(sentinel)](R result) { *answer = std::move(result); });
    side.waitUntil([&] { return answer->has_value() || alive.expired(); });
    return *answer;
}

// Reduces a picture to one line that two hosts can be compared by. The hash depends on the order
// of the bytes and covers the whole buffer, any row padding included; a picture without pixels
// keeps the starting value.
std::string pictureText(const Image& image) {
    std::uint64_t hash = 1469598103934665603ull;
    if (image.pixels)
        for (std::uint8_t byte : *image.pixels) hash = (hash ^ byte) * 1099511628211ull;
    return std::to_string(image.pixelWidth) + "x" + std::to_string(image.pixelHeight) + " row " +
           std::to_string(image.bytesPerRow) + " drawable " + std::to_string(image.drawable()) + " hash " +
           std::to_string(hash);
}

// Keeps three outcomes apart in text: no reply, a refusal, and a value. Callers spell out T
// because it can't be deduced from a lambda passed as a std::function.
template <class T>
std::string answerText(const std::optional<Result<T, CaptureError>>& answer,
                       const std::function<std::string(const T&)>& describe) {
    if (!answer) return "dropped";
    if (!answer->ok())
        return "error [" + answer->error().description + "] " + answer->error().domain + " " +
               std::to_string(answer->error().code);
    return describe(answer->value());
}

// Plays one fixed script and returns a line per step, in an order the test indexes into. It grants
// trust and sets faults on the side it is given, so each run needs a fresh side.
std::vector<std::string> runCaptures(ParitySide& side) {
    std::vector<std::string> t;
    ScreenCapture& capture = side.host().capture();
    MainQueue& queue = side.host().mainQueue();
    const auto content = [&] {
        return answerText<ShareableContent>(
            asked<Result<ShareableContent, CaptureError>>(
                side, [&](auto reply) { capture.shareableContent(false, false, queue, std::move(reply)); }),
            [](const ShareableContent& c) {
                std::string text = std::to_string(c.displays.size()) + " displays";
                // A window reads like "101+@90": its id, + for on screen or - for off, and its
                // width cut to whole points.
                for (const ShareableWindow& w : c.windows)
                    text += " " + std::to_string(w.windowID) + (w.onScreen ? "+" : "-") + "@" +
                            std::to_string(static_cast<int>(w.frame.size.width));
                return text;
            });
    };
    const auto window = [&](WindowNumber number, int width, int height) {
        WindowCaptureOptions options{width, height, false, true, true};
        return answerText<Image>(
            asked<Result<Image, CaptureError>>(
                side, [&](auto reply) { capture.captureWindow(number, options, queue, std::move(reply)); }),
            pictureText);
    };
    const auto region = [&](WindowNumber number) {
        WindowRegionOptions options{{0, 0, 32, 32}, 32, 32, true, true, false, false};
        // A reply can succeed and still carry no picture, which reads "no image" and not
        // "dropped".
        return answerText<RegionCaptureOutput>(
            asked<Result<RegionCaptureOutput, CaptureError>>(
                side, [&](auto reply) { capture.captureWindowRegion(number, options, queue, std::move(reply)); }),
            [](const RegionCaptureOutput& out) { return out.sdrImage ? pictureText(*out.sdrImage) : "no image"; });
    };

    // These two requests must precede the grant below, as they record how content and window
    // captures are refused without trust.
    t.push_back("untrusted " + content());
    t.push_back("untrusted " + window(101, 90, 70));
    side.command("sim.trust", Json::array({"grant", "screen-capture", "org.kestrune.Test"}));
    t.push_back(content());
    t.push_back(window(101, 90, 70));
    // At 4 bytes a pixel this is 8000 bytes a row, 10,224,000 in all, which is what forces the
    // reply into parts.
    t.push_back("over a frame " + window(301, 2000, 1278));
    t.push_back("gone " + window(999, 90, 70));
    t.push_back(region(101));
    // Window 999 doesn't exist; asking for its scale gives 1 and not an error.
    t.push_back("scale " + std::to_string(capture.pointPixelScale(101)) + " " + std::to_string(capture.pointPixelScale(999)));
    t.push_back("display " + answerText<Image>(asked<Result<Image, CaptureError>>(side, [&](auto reply) {
                    // Asks for a 100 by 60 area as 50 by 30 pixels, so scaling is compared along
                    // with leaving out window 102.
                    capture.captureDisplay(1, {0, 0, 100, 60}, 50, 30, {102}, queue, std::move(reply));
                }),
                                               pictureText));

    // Each of these faults is limited to one use, so it hits just the capture that follows and
    // needs no clearing before the next is set.
    side.command("sim.fault", Json::array({"set", "capture.region", R"({"effect": "error:-3805", "times": 1})"}));
    t.push_back(region(101));
    side.command("sim.fault", Json::array({"set", "capture.region", R"({"effect": "null", "times": 1})"}));
    t.push_back(region(101));
    side.command("sim.fault", Json::array({"set", "capture.shareableContent", R"({"effect": "missing", "times": 1})"}));
    t.push_back(content());
    // Asking again after the dropped reply shows that the loss doesn't stop later requests from
    // being answered.
    t.push_back("after " + content());
    return t;
}

// The local run supplies the expected lines for the remote one, and its side is gone before the
// remote side starts. The checks after the comparison pin chosen local lines, so two hosts that
// agree on a wrong answer still fail.
TEST(CaptureParity, BothHostsAnswerAlike) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runCaptures(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    EXPECT_EQ(runCaptures(remoteSide), local);
    // An assertion rather than an expectation, because the lines below index into the vector.
    ASSERT_EQ(local.size(), 13u);
    // The two spaces before the 0 come from an empty domain printed between the description and
    // the code.
    EXPECT_EQ(local[5], "gone error [The window is not available]  0");
    EXPECT_EQ(local[7], "scale 2.000000 1.000000");
    EXPECT_EQ(local[0], "untrusted error [The user declined TCCs for application, window, display capture]  0");
    EXPECT_EQ(local[1], "untrusted error [capture refused] com.apple.ScreenCaptureKit.SCStreamErrorDomain -3801");
    // Just the start is compared, leaving the hash out; the equality with the remote run already
    // covers it.
    EXPECT_TRUE(local[4].starts_with("over a frame 2000x1278 row 8000 drawable 1")) << local[4];
    EXPECT_TRUE(local[9].starts_with("error [The operation couldn't be completed.] com.apple.ScreenCaptureKit.SCStreamErrorDomain -3805"))
        << local[9];
    EXPECT_EQ(local[10], "no image");
    EXPECT_EQ(local[11], "dropped");
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
