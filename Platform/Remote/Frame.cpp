#include "Platform/Remote/Frame.hpp"

#include <stdexcept>

namespace kestrune::remote {

std::uint32_t frameLength(std::span<const std::uint8_t, frameHeaderBytes> header) {
    return (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) | (std::uint32_t{header[2]} << 8) |
           std::uint32_t{header[3]};
}

std::vector<std::uint8_t> encodeFrame(const nlohmann::json& message) {
    std::vector<std::uint8_t> frame(frameHeaderBytes);
    nlohmann::json::to_cbor(message, frame);
    auto length = static_cast<std::uint32_t>(frame.size() - frameHeaderBytes);
    frame[0] = static_cast<std::uint8_t>(length >> 24);
    frame[1] = static_cast<std::uint8_t>(length >> 16);
    frame[2] = static_cast<std::uint8_t>(length >> 8);
    frame[3] = static_cast<std::uint8_t>(length);
    return frame;
}

namespace {

// The library's document builder, stopped at a level past the bound: the
// reader asks it before it descends, so the stack never grows past the bound.
class DepthBoundedDocument : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    explicit DepthBoundedDocument(nlohmann::json& root) : json_sax_dom_parser(root, false) {}
    bool start_object(std::size_t size) { return enter() && json_sax_dom_parser::start_object(size); }
    bool end_object() {
        --depth_;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t size) { return enter() && json_sax_dom_parser::start_array(size); }
    bool end_array() {
        --depth_;
        return json_sax_dom_parser::end_array();
    }
    bool tooDeep = false;

private:
    bool enter() {
        if (++depth_ <= maxFrameDepth) return true;
        tooDeep = true;
        return false;
    }
    std::size_t depth_ = 0;
};

}  // namespace

std::optional<nlohmann::json> decodeBody(std::span<const std::uint8_t> body, std::string* problem) {
    const auto refuse = [&](std::string why) -> std::optional<nlohmann::json> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    nlohmann::json message;
    DepthBoundedDocument document(message);
    bool read = false;
    try {
        // Without exceptions the reader still throws for some sizes it
        // cannot reserve (an array announcing 2^63 entries).
        auto input = nlohmann::detail::input_adapter(body.begin(), body.end());
        read = nlohmann::detail::binary_reader<nlohmann::json, decltype(input), DepthBoundedDocument>(
                   std::move(input), nlohmann::json::input_format_t::cbor)
                   .sax_parse(nlohmann::json::input_format_t::cbor, &document, true,
                              nlohmann::json::cbor_tag_handler_t::ignore);
    } catch (const nlohmann::json::exception&) {
        return refuse("frame is not a message");
    } catch (const std::length_error&) {
        return refuse("frame is not a message");
    }
    if (document.tooDeep) return refuse("frame nests deeper than " + std::to_string(maxFrameDepth) + " levels");
    if (!read || message.is_discarded() || !message.is_object()) return refuse("frame is not a message");
    auto kind = message.find("t");
    if (kind == message.end() || !kind->is_string()) return refuse("frame is not a message");
    return message;
}

void FrameReader::feed(std::span<const std::uint8_t> bytes) {
    if (broken_) return;
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

FrameReader::Status FrameReader::next(nlohmann::json& message) {
    if (broken_) return Status::broken;
    const std::size_t available = buffer_.size() - start_;
    if (available < frameHeaderBytes) return Status::needMore;
    const std::uint32_t length = frameLength(std::span<const std::uint8_t, frameHeaderBytes>(buffer_.data() + start_, frameHeaderBytes));
    if (length > maxFrameBytes) {
        broken_ = true;
        problem_ = "frame of " + std::to_string(length) + " bytes is over the limit";
        return Status::broken;
    }
    if (available - frameHeaderBytes < length) return Status::needMore;
    auto body = std::span<const std::uint8_t>(buffer_.data() + start_ + frameHeaderBytes, length);
    std::string problem;
    auto decoded = decodeBody(body, &problem);
    start_ += frameHeaderBytes + length;
    if (start_ > 65536 && start_ * 2 > buffer_.size()) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    if (!decoded) {
        broken_ = true;
        problem_ = std::move(problem);
        return Status::broken;
    }
    message = std::move(*decoded);
    return Status::message;
}

}  // namespace kestrune::remote
