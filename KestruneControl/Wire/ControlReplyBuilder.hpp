#pragma once

// Builds every reply line of the control protocol:
//   success  {"data":...,"id":"...","ok":true,"v":1}
//   error    {"error":{"code":"...","detail":"...","message":"..."},"id":"...","ok":false,"v":1}
// with the id left out when the request had none, and the detail when there is
// none. It never fails: a payload that cannot be encoded becomes the error
// "internal" / "encode failed", and an error that cannot be encoded becomes a
// fixed line without an id.

#include <optional>
#include <string>
#include <string_view>

#include "KestruneControl/Wire/ControlReply.hpp"
#include "KestruneControl/Wire/WireErrorCode.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct ControlReplyBuilder {
    static ControlReply ok(const std::optional<std::string>& id, const JSONValue& data);
    /// The same; the data is moved into the envelope, not copied.
    static ControlReply ok(const std::optional<std::string>& id, JSONValue&& data);

    template <class T>
    static ControlReply ok(const std::optional<std::string>& id, const T& data) {
        return ok(id, encodeJSON(data));
    }

    /// The line ok(id, data) writes, from `encodedData`, the text WireCoder
    /// wrote for data nested less than maxDepth levels deep: data that repeats
    /// from reply to reply is encoded once.
    static ControlReply okWithEncodedData(const std::optional<std::string>& id, std::string_view encodedData);

    static ControlReply error(const std::optional<std::string>& id, WireErrorCode code, std::string message,
                              std::optional<std::string> detail = std::nullopt);

    static ControlReply notReady(const std::optional<std::string>& id);

    /// The line sent when even an error reply cannot be encoded.
    static constexpr std::string_view encodeFailureLine =
        R"({"error":{"code":"internal","message":"encode failed"},"ok":false,"v":1})";
};

}  // namespace kestrune
