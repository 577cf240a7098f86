#pragma once

// The simulated Mac's framing: a 4-byte big-endian length, then a CBOR body
// holding one map with its kind under "t". A length over maxFrameBytes, or a
// body that is not a CBOR map with a string "t" (or nests deeper than
// maxFrameDepth), is a broken frame: the
// stream cannot be trusted after it, and the peer is disconnected.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrune::remote {

inline constexpr std::size_t maxFrameBytes = 16 * 1024 * 1024;
inline constexpr std::size_t frameHeaderBytes = 4;
/// Arrays and maps nested deeper than this make a broken frame: the CBOR
/// reader descends once per level, and a few bytes a level would end the
/// process on a short stack. Twice the JSON texts' bound, so that any value a
/// text can hold crosses inside a message.
inline constexpr std::size_t maxFrameDepth = 1024;

/// The length a header announces.
std::uint32_t frameLength(std::span<const std::uint8_t, frameHeaderBytes> header);
/// The frame of a message: its header and CBOR body.
std::vector<std::uint8_t> encodeFrame(const nlohmann::json& message);
/// The message of a body; nothing when it is not CBOR, nested deeper than
/// maxFrameDepth, not a map, or has no string "t" (then `problem`, when given,
/// says which).
std::optional<nlohmann::json> decodeBody(std::span<const std::uint8_t> body, std::string* problem = nullptr);

/// Cuts a byte stream into messages.
class FrameReader {
public:
    enum class Status { message, needMore, broken };
    void feed(std::span<const std::uint8_t> bytes);
    /// The next whole message, or why there is none; once broken, always broken.
    Status next(nlohmann::json& message);
    /// What made the stream broken.
    const std::string& problem() const { return problem_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    bool broken_ = false;
    std::string problem_;
};

}  // namespace kestrune::remote
