/*
 * Turns recovery records into the JSON bytes kept in the defaults, and back. Reading goes from
 * data value to text to payload, with Record::fromJSON rebuilding each record, and a failure at
 * any step gives no payload rather than a partial one. Writing has two paths that must agree on
 * the text: encodeText builds the document whole, while encodedPayload joins member texts kept
 * from earlier writes. The second path looks only at keys in unencoded_, so a change to records_
 * must be followed by changed() for it to reach the store.
 */
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace kestrune {

namespace {

// Seconds from 1970-01-01 to the stored dates' reference date, 2001-01-01 UTC.
constexpr double referenceDateOffset = 978307200.0;
// About ±3000 years: anything further is no launch date and would overflow.
constexpr double largestDateSeconds = 1e11;

// An absent or null member is a valid answer, "no date"; only a value of the wrong type or range
// is an error, and that fails the whole record.
JSONResult<std::optional<WindowFrameRecovery::Date>> readLaunchDate(const JSONValue& json) {
    const JSONValue* member = json.find("launchedAt");
    if (!member || member->isNull()) return std::optional<WindowFrameRecovery::Date>();
    auto seconds = member->doubleValue();
    if (!seconds) return JSONError::dataCorrupted("launchedAt: expected a number");
    // NaN compares false with the limit, so the finite test has to stand on its own.
    if (!std::isfinite(*seconds) || std::fabs(*seconds) > largestDateSeconds)
        return JSONError::dataCorrupted("launchedAt: out of range");
    // Shifts to the 1970 epoch before rounding to whole microseconds: a stored 0.5 becomes
    // 978307200500000. At the range limit the product is about 1.01e17, well inside 64 bits.
    const auto micros = static_cast<std::int64_t>(std::llround((*seconds + referenceDateOffset) * 1e6));
    return std::optional(WindowFrameRecovery::Date(std::chrono::microseconds(micros)));
}

// A record key as the encoder writes it: a window number's digits need no escape.
std::optional<std::string> encodedRecordKey(const std::string& key) {
    // std::all_of is true for an empty range, so an empty key is sent to the encoder explicitly.
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "\"" + key + "\"";
    auto text = WireCoder::encode(JSONValue(key));
    if (!text) return std::nullopt;
    return std::move(*text);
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
    // The record is finished before the date is read, so an error in the other members is the one
    // reported when both are bad.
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
        // The inverse of readLaunchDate: 978307200500000 microseconds are written as 0.5.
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
    // The view borrows the stored bytes for this call only; the payload returned owns its strings.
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

// Takes over a text that has left encodedRecords_. At most one entry is added per call, so
// removing one is enough to come back to the limit. The key just added is spared: when it sorts
// first, the entry after it goes. Keys sort as strings, so "100" comes before "99".
void WindowFrameRecovery::retire(const std::string& key, EncodedRecord encoded) {
    retiredRecords_.insert_or_assign(key, std::move(encoded));
    if (retiredRecords_.size() <= retiredLimit) return;
    // Full: one other text goes, whichever sorts first.
    const auto first = retiredRecords_.begin();
    retiredRecords_.erase(first->first == key ? std::next(first) : first);
}

// First brings encodedRecords_ and encodedBytes_ into line with records_, one changed key at a
// time, then joins head, member texts and tail.
std::optional<PlistData> WindowFrameRecovery::encodedPayload() {
    // A key leaves `unencoded_` once its text is made, so a failed encoding
    // is tried again at the next write.
    while (!unencoded_.empty()) {
        // The iterator is used until the end of the round, which is why the key is erased from the
        // set last.
        const auto key = unencoded_.begin();
        const auto record = records_.find(*key);
        const auto live = encodedRecords_.find(*key);
        if (record == records_.end()) {
            if (live != encodedRecords_.end()) {
                // The size must be taken before the text is moved away, or the sum would keep
                // bytes that no longer exist.
                encodedBytes_ -= live->second.text.size();
                retire(*key, std::move(live->second));
                encodedRecords_.erase(live);
            }
        } else if (live == encodedRecords_.end() || !(live->second.record == record->second)) {
            // Reached when the key has no text or its text was made of a different record. A
            // record changed and changed back between two writes keeps its text and merely leaves
            // the set.
            EncodedRecord made;
            if (const auto old = retiredRecords_.find(*key);
                old != retiredRecords_.end() && old->second.record == record->second) {
                made = std::move(old->second);
                // Freed before retire() below may store the replaced text under the same key, so a
                // window alternating between two records swaps their texts without encoding
                // either.
                retiredRecords_.erase(old);
            } else {
                auto name = encodedRecordKey(*key);
                auto value = WireCoder::encode(record->second.toJSON());
                // Leaves before the maps and the byte sum are touched, so they still agree after a
                // failure.
                if (!name || !value) return std::nullopt;
                made.record = record->second;
                // The two extra bytes are the comma and the colon.
                made.text.reserve(name->size() + value->size() + 2);
                made.text.push_back(',');
                made.text.append(*name);
                made.text.push_back(':');
                made.text.append(*value);
            }
            encodedBytes_ += made.text.size();
            if (live == encodedRecords_.end()) {
                encodedRecords_.emplace(*key, std::move(made));
            } else {
                // The new size is already in the sum, so this unsigned subtraction cannot wrap:
                // replacing 120 bytes by 130 goes up 130, then down 120.
                encodedBytes_ -= live->second.text.size();
                retire(*key, std::exchange(live->second, std::move(made)));
            }
        }
        unencoded_.erase(key);
    }

    // Empty means not made yet; a failed encoding leaves it empty and the next write tries again.
    if (payloadHead_.empty()) {
        auto epoch = WireCoder::encode(JSONValue(epoch_));
        if (!epoch) return std::nullopt;
        payloadHead_ = "{\"epoch\":" + *epoch + ",\"records\":{";
    }
    constexpr std::string_view tail = "}}";
    // Written straight into the stored data value, one run a record.
    PlistData data;
    // One byte more than needed when there are records, since the first one's comma is counted but
    // not written.
    data.reserve(payloadHead_.size() + encodedBytes_ + tail.size());
    const auto append = [&data](std::string_view text) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        data.insert(data.end(), bytes, bytes + text.size());
    };
    append(payloadHead_);
    // Ascending key order, as the encoder writes members.
    bool first = true;
    for (const auto& [key, encoded] : encodedRecords_) {
        // Keys "7" and "42" give {"42":…,"7":…}: string order puts "42" first, and it loses its
        // leading comma.
        append(first ? std::string_view(encoded.text).substr(1) : std::string_view(encoded.text));
        first = false;
    }
    append(tail);
    return data;
}

}  // namespace kestrune
