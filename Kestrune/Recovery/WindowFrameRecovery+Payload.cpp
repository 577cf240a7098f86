#include "Kestrune/Recovery/WindowFrameRecovery.hpp"

#include <cmath>

namespace kestrune {

namespace {

// Seconds from 1970-01-01 to the stored dates' reference date, 2001-01-01 UTC.
constexpr double referenceDateOffset = 978307200.0;
// About ±3000 years: anything further is no launch date and would overflow.
constexpr double largestDateSeconds = 1e11;

JSONResult<std::optional<WindowFrameRecovery::Date>> readLaunchDate(const JSONValue& json) {
    const JSONValue* member = json.find("launchedAt");
    if (!member || member->isNull()) return std::optional<WindowFrameRecovery::Date>();
    auto seconds = member->doubleValue();
    if (!seconds) return JSONError::dataCorrupted("launchedAt: expected a number");
    if (!std::isfinite(*seconds) || std::fabs(*seconds) > largestDateSeconds)
        return JSONError::dataCorrupted("launchedAt: out of range");
    const auto micros = static_cast<std::int64_t>(std::llround((*seconds + referenceDateOffset) * 1e6));
    return std::optional(WindowFrameRecovery::Date(std::chrono::microseconds(micros)));
}

}  // namespace

JSONResult<WindowFrameRecovery::Record> WindowFrameRecovery::Record::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Record record;
    in.required("windowID", record.windowID);
    in.required("pid", record.pid);
    in.optional("start", record.start);
    in.required("reference", record.reference);
    in.required("home", record.home);
    in.required("displayUUID", record.displayUUID);
    in.required("spaceID", record.spaceID);
    auto result = in.finish(std::move(record));
    if (!result) return result;
    auto launched = readLaunchDate(json);
    if (!launched) return std::move(launched).error();
    result->launchedAt = *launched;
    return result;
}

JSONValue WindowFrameRecovery::Record::toJSON() const {
    KeyedWriter out;
    out.put("windowID", windowID);
    out.put("pid", pid);
    out.put("start", start);
    if (launchedAt) {
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(launchedAt->time_since_epoch());
        out.put("launchedAt", static_cast<double>(micros.count()) / 1e6 - referenceDateOffset);
    }
    out.put("reference", reference);
    out.put("home", home);
    out.put("displayUUID", displayUUID);
    out.put("spaceID", spaceID);
    return std::move(out).take();
}

std::optional<WindowFrameRecovery::Payload> WindowFrameRecovery::Payload::decodeText(std::string_view text) {
    auto json = WireCoder::decode(text);
    if (!json) return std::nullopt;
    KeyedReader in(*json);
    Payload payload;
    in.required("epoch", payload.epoch);
    in.required("records", payload.records);
    auto result = in.finish(std::move(payload));
    if (!result) return std::nullopt;
    return std::move(*result);
}

std::optional<WindowFrameRecovery::Payload> WindowFrameRecovery::Payload::decode(const PlistValue& stored) {
    const PlistData* data = stored.asData();
    if (!data) return std::nullopt;
    return decodeText(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

std::optional<std::string> WindowFrameRecovery::Payload::encodeText() const {
    KeyedWriter out;
    out.put("epoch", epoch);
    out.put("records", records);
    auto text = WireCoder::encode(std::move(out).take());
    if (!text) return std::nullopt;
    return std::move(*text);
}

std::optional<PlistData> WindowFrameRecovery::encodedPayload() {
    // A key leaves `unencoded_` once its text is made, so a failed encoding
    // is tried again at the next write.
    while (!unencoded_.empty()) {
        const auto key = unencoded_.begin();
        if (const auto record = records_.find(*key); record == records_.end()) {
            encodedRecords_.erase(*key);
        } else {
            auto name = WireCoder::encode(JSONValue(*key));
            auto value = WireCoder::encode(record->second.toJSON());
            if (!name || !value) return std::nullopt;
            encodedRecords_.insert_or_assign(*key, std::move(*name) + ":" + std::move(*value));
        }
        unencoded_.erase(key);
    }

    auto epoch = WireCoder::encode(JSONValue(epoch_));
    if (!epoch) return std::nullopt;
    std::size_t size = epoch->size() + 32;
    for (const auto& [key, text] : encodedRecords_) size += text.size() + 1;
    // Written straight into the stored data value, whole runs at a time.
    PlistData data;
    data.reserve(size);
    const auto append = [&data](std::string_view text) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        data.insert(data.end(), bytes, bytes + text.size());
    };
    append("{\"epoch\":");
    append(*epoch);
    append(",\"records\":{");
    bool first = true;
    // Ascending key order, as the encoder writes members.
    for (const auto& [key, text] : encodedRecords_) {
        if (!first) append(",");
        first = false;
        append(text);
    }
    append("}}");
    return data;
}

}  // namespace kestrune
