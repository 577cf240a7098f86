/*
 * Wraps a payload or an error in the reply envelope and encodes it as one line. Success replies go
 * through encodeEnvelope or, when the data is already text, are joined by hand to the same layout.
 * Failures step down without looping: ok falls back to error, and error falls back to a fixed
 * line.
 */
#include "KestruneControl/Wire/ControlReplyBuilder.hpp"

#include "KestruneControl/Wire/ControlError.hpp"
#include "KestruneControl/Wire/WireProtocol.hpp"

namespace kestrune {

namespace {

// Shared by ok and error, which differ only in payload key and ok flag. A change to the members
// here must be repeated in okWithEncodedData, which writes them as literal text.
JSONResult<std::string> encodeEnvelope(std::string_view payloadKey, JSONValue payload,
                                       const std::optional<std::string>& id, bool ok) {
    JSONObject envelope;
    envelope.emplace(std::string(payloadKey), std::move(payload));
    if (id) envelope.emplace("id", *id);
    envelope.emplace("ok", ok);
    envelope.emplace("v", WireProtocol::version);
    return WireCoder::encode(JSONValue(std::move(envelope)));
}

}  // namespace

ControlReply ControlReplyBuilder::ok(const std::optional<std::string>& id, const JSONValue& data) {
    // The explicit copy is an rvalue, so this picks the moving overload and does not call itself.
    return ok(id, JSONValue(data));
}

ControlReply ControlReplyBuilder::ok(const std::optional<std::string>& id, JSONValue&& data) {
    auto line = encodeEnvelope("data", std::move(data), id, true);
    if (!line) return error(id, WireErrorCode::internalError, "encode failed");
    return {std::move(*line)};
}

// encodedData is inserted unchecked, so it must be one complete JSON value. Data {} with id "7"
// gives {"data":{},"id":"7","ok":true,"v":1}.
ControlReply ControlReplyBuilder::okWithEncodedData(const std::optional<std::string>& id, std::string_view encodedData) {
    // The envelope's members in the encoder's order: "data", "id", "ok", "v".
    constexpr std::string_view head = R"({"data":)";
    constexpr std::string_view idKey = R"(,"id":)";
    static const std::string tail = R"(,"ok":true,"v":)" + std::to_string(WireProtocol::version) + "}";
    // A text always encodes.
    const std::string encodedID = id ? *WireCoder::encode(JSONValue(*id)) : std::string();
    std::string line;
    // Counts idKey even when there is no id, so the reserved size is an upper bound and the
    // appends do not reallocate.
    line.reserve(head.size() + encodedData.size() + idKey.size() + encodedID.size() + tail.size());
    line.append(head).append(encodedData);
    if (id) line.append(idKey).append(encodedID);
    line.append(tail);
    return {std::move(line)};
}

ControlReply ControlReplyBuilder::error(const std::optional<std::string>& id, WireErrorCode code, std::string message,
                                        std::optional<std::string> detail) {
    const ControlError error(code, std::move(message), std::move(detail));
    auto line = encodeEnvelope("error", error.toJSON(), id, false);
    if (!line) return {std::string(encodeFailureLine)};
    return {std::move(*line)};
}

ControlReply ControlReplyBuilder::notReady(const std::optional<std::string>& id) {
    return error(id, WireErrorCode::notReady, "window manager not started (Accessibility not granted?)");
}

}  // namespace kestrune
