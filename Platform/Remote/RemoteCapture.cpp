#include "Platform/Remote/RemoteFacades.hpp"

#include "Platform/Remote/PanelContentWire.hpp"

namespace kestrune::remote {

namespace {

const CaptureError remoteCaptureUnavailable{"The simulated Mac is unavailable"};

// The pixels sent ahead of an answer, put into the image it carries.
void attachCapturePixels(Image& image, std::vector<std::uint8_t>& pixels) {
    if (image.pixels || pixels.empty()) return;
    image.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
    if (!image.drawable()) image.pixels.reset();
}

template <class R>
R decodeCaptureAnswer(const Json& answer, std::vector<std::uint8_t>& pixels) {
    R result = Codec<R>::decode(answer);
    if constexpr (std::is_same_v<R, Result<Image, CaptureError>>) {
        if (result.ok()) attachCapturePixels(result.value(), pixels);
    } else if constexpr (std::is_same_v<R, Result<RegionCaptureOutput, CaptureError>>) {
        if (result.ok() && result.value().sdrImage) attachCapturePixels(*result.value().sdrImage, pixels);
    }
    return result;
}

}  // namespace

template <class R, class... Args>
void RemoteCapture::request(std::string_view method, MainQueue& queue, std::function<void(R)> reply,
                            const Args&... args) {
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = ++lastRequest_;
        pending_[number] = Pending{&queue,
                                   [reply = std::move(reply)](const Json& answer, std::vector<std::uint8_t> pixels) {
                                       reply(decodeCaptureAnswer<R>(answer, pixels));
                                   },
                                   {}};
    }
    if (link_.call(false, method, number, args...)) return;
    // The daemon is gone: the answer is its unavailable form, later, as any answer.
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        const auto found = pending_.find(number);
        if (found == pending_.end()) return;
        answer = std::move(found->second.answer);
        pending_.erase(found);
    }
    queue.async([answer = std::move(answer)] {
        answer(Json::array({1, Codec<CaptureError>::encode(remoteCaptureUnavailable)}), {});
    });
}

void RemoteCapture::shareableContent(bool excludeDesktop, bool onScreenOnly, MainQueue& queue, ContentReply reply) {
    request("cap.shareableContent", queue, std::move(reply), excludeDesktop, onScreenOnly);
}

void RemoteCapture::captureDisplay(DisplayId display, Rect source, int pixelWidth, int pixelHeight,
                                   std::vector<WindowNumber> excluding, MainQueue& queue, ImageReply reply) {
    request("cap.captureDisplay", queue, std::move(reply), display, source, pixelWidth, pixelHeight, excluding);
}

void RemoteCapture::captureWindow(WindowNumber window, WindowCaptureOptions options, MainQueue& queue,
                                  ImageReply reply) {
    request("cap.captureWindow", queue, std::move(reply), window, options);
}

void RemoteCapture::captureWindowRegion(WindowNumber window, WindowRegionOptions options, MainQueue& queue,
                                        RegionReply reply) {
    request("cap.captureWindowRegion", queue, std::move(reply), window, options);
}

double RemoteCapture::pointPixelScale(WindowNumber window) { return link_.call(1.0, "cap.pointPixelScale", window); }

Result<StreamId, CaptureError> RemoteCapture::createStream(const StreamSettings& settings) {
    return link_.call(Result<StreamId, CaptureError>(remoteCaptureUnavailable), "cap.createStream", settings);
}

Result<void, CaptureError> RemoteCapture::addOutput(StreamId stream, Executor& executor, FrameOutput output) {
    {
        std::lock_guard lock(mutex_);
        outputs_[stream.value] = StreamOutput{&executor, std::make_shared<FrameOutput>(std::move(output))};
    }
    const auto error = link_.call(std::optional<CaptureError>(remoteCaptureUnavailable), "cap.addOutput", stream);
    if (!error) return {};
    std::lock_guard lock(mutex_);
    outputs_.erase(stream.value);
    return *error;
}

namespace {

// A start's or stop's answer travels as a result, so an unavailable daemon answers as for any capture.
std::function<void(Result<bool, CaptureError>)> streamAnswer(ScreenCapture::StreamCompletion completion) {
    return [completion = std::move(completion)](Result<bool, CaptureError> result) {
        if (completion) completion(result.ok() ? std::nullopt : std::optional<CaptureError>(result.error()));
    };
}

}  // namespace

void RemoteCapture::startCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) {
    request<Result<bool, CaptureError>>("cap.startCapture", queue, streamAnswer(std::move(completion)), stream);
}

void RemoteCapture::stopCapture(StreamId stream, MainQueue& queue, StreamCompletion completion) {
    // No frame after the ask, whatever the answer.
    {
        std::lock_guard lock(mutex_);
        outputs_.erase(stream.value);
    }
    request<Result<bool, CaptureError>>("cap.stopCapture", queue, streamAnswer(std::move(completion)), stream);
}

void RemoteCapture::frame(const Json& arguments) {
    const auto stream = decode<std::uint64_t>(element(arguments, 0, 3));
    StreamOutput output;
    {
        std::lock_guard lock(mutex_);
        const auto found = outputs_.find(stream);
        if (found == outputs_.end()) return;
        output = found->second;
    }
    output.executor->post([output, attachments = arguments[1], image = arguments[2]] {
        CapturedFrame frame;
        try {
            frame.attachments = decode<std::optional<FrameAttachments>>(attachments);
            if (!image.is_null()) {
                const auto [width, height, bytesPerRow, hasBase, coded] =
                    decodeArguments<int, int, std::size_t, bool, std::vector<std::uint8_t>>(image);
                PixelBuffer buffer{width, height, bytesPerRow, nullptr};
                if (hasBase) {
                    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || bytesPerRow % 4 ||
                        bytesPerRow < 4 * static_cast<std::size_t>(width) || bytesPerRow > 65536 * 4)
                        return;
                    std::vector<std::uint8_t> bytes(bytesPerRow * static_cast<std::size_t>(height));
                    if (!PanelContentWire::decodeRuns(coded, bytes)) return;
                    buffer.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
                }
                frame.image = std::move(buffer);
            }
        } catch (const CodecError&) {
            return;
        }
        (*output.output)(frame);
    });
}

void RemoteCapture::pixels(const Json& arguments) {
    const auto number = decode<std::uint64_t>(element(arguments, 0, 2));
    auto bytes = decode<std::vector<std::uint8_t>>(arguments[1]);
    std::lock_guard lock(mutex_);
    const auto found = pending_.find(number);
    if (found == pending_.end()) return;
    auto& kept = found->second.pixels;
    if (kept.empty()) kept = std::move(bytes);
    else kept.insert(kept.end(), bytes.begin(), bytes.end());
}

void RemoteCapture::deliver(const Json& arguments) {
    const auto number = decode<std::uint64_t>(element(arguments, 0, 2));
    Pending taken;
    {
        std::lock_guard lock(mutex_);
        const auto found = pending_.find(number);
        if (found == pending_.end()) return;
        taken = std::move(found->second);
        pending_.erase(found);
    }
    // A reply the daemon dropped unanswered is dropped here too.
    if (arguments[1].is_null()) return;
    if (taken.queue == link_.mainQueue) return taken.answer(arguments[1], std::move(taken.pixels));
    taken.queue->async([taken = std::move(taken), answer = arguments[1]]() mutable {
        taken.answer(answer, std::move(taken.pixels));
    });
}

}  // namespace kestrune::remote
