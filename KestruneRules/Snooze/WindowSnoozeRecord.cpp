/*
 * Writes snooze records out as one JSON array and reads them back, and checks whether a record is
 * complete. Encoding builds each object by hand, member by member, which fixes the order of the
 * keys; decoding works on the parsed JSON value and fills one record at a time. Both directions
 * share the phase table and shift the deadline between seconds since 1970 in memory and seconds
 * since 2001 in the text. One bad record ends either run with an error and no partial result.
 * Neither direction calls isValid, so a caller that needs a complete record has to ask for that
 * itself.
 */
#include "KestruneRules/Snooze/WindowSnoozeRecord.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <array>
#include <cmath>
#include <utility>

namespace kestrune {

namespace {

// Seconds from 1970-01-01 to the stored dates' reference date, 2001-01-01 UTC.
constexpr double snoozeReferenceDate = 978307200.0;

// Serves both directions, so a new phase needs a row here; without one it would be written as
// "scheduled". The texts are part of the stored form: changing one makes records saved with the
// former text fail to decode.
constexpr std::array<std::pair<WindowSnoozePhase, std::string_view>, 4> phaseTexts{{
    {WindowSnoozePhase::minimizeUnconfirmed, "minimizeUnconfirmed"},
    {WindowSnoozePhase::scheduled, "scheduled"},
    {WindowSnoozePhase::restoreUnconfirmed, "restoreUnconfirmed"},
    {WindowSnoozePhase::restored, "restored"},
}};

JSONResult<WindowSnoozeIdentity> decodeIdentity(const JSONValue& json) {
    KeyedReader in(json);
    WindowSnoozeIdentity identity;
    in.required("bootID", identity.bootID);
    in.required("sessionID", identity.sessionID);
    in.required("pid", identity.pid);
    in.required("processStartSeconds", identity.processStartSeconds);
    in.required("processStartMicroseconds", identity.processStartMicroseconds);
    in.required("windowID", identity.windowID);
    in.required("reference", identity.reference);
    return in.finish(std::move(identity));
}

JSONResult<WindowSnoozeRecord> decodeRecord(const JSONValue& json) {
    KeyedReader in(json);
    WindowSnoozeRecord record;
    std::string id;
    JSONValue identity;
    std::string phase;
    double stored = 0;
    in.required("id", id);
    in.required("identity", identity);
    in.required("deadline", stored);
    in.required("phase", phase);
    in.required("quietUntilSelected", record.quietUntilSelected);
    // Leaves before the locals are used, since after a failed read they may still hold their
    // defaults.
    if (!in.ok()) return *in.error();
    const auto uuid = UUID::parse(id);
    if (!uuid) return JSONError::dataCorrupted("id: not a UUID");
    record.id = *uuid;
    auto decoded = decodeIdentity(identity);
    if (!decoded) return std::move(decoded).error();
    record.identity = std::move(*decoded);
    const auto parsed = parseWindowSnoozePhase(phase);
    if (!parsed) return JSONError::dataCorrupted("phase: unknown value");
    record.phase = *parsed;
    // A stored 0 becomes 978307200, which is the start of 2001 counted from 1970.
    record.deadline = stored + snoozeReferenceDate;
    return record;
}

// One member as the encoder writes it, after the object's opening or a comma.
bool appendMember(std::string& out, std::string_view key, const JSONValue& value) {
    // Encoded before out is touched, so a value that fails adds nothing to it.
    auto text = WireCoder::encode(value);
    if (!text) return false;
    // The last character tells whether a member is already there. The string must therefore begin
    // with its brace; back() on an empty string is undefined.
    if (out.back() != '{') out.push_back(',');
    out.push_back('"');
    out.append(key);
    out.append("\":");
    out.append(*text);
    return true;
}

}  // namespace

std::string_view toString(WindowSnoozePhase phase) {
    for (const auto& [value, text] : phaseTexts)
        if (value == phase) return text;
    return "scheduled";
}

std::optional<WindowSnoozePhase> parseWindowSnoozePhase(std::string_view text) {
    for (const auto& [value, name] : phaseTexts)
        if (name == text) return value;
    return std::nullopt;
}

bool WindowSnoozeRecord::isValid() const {
    // The process start time takes no part, so zeros there pass, while the default 0 for pid or
    // windowID does not.
    return !identity.bootID.empty() && !identity.sessionID.empty() && identity.pid > 0 && identity.windowID != 0 &&
           !identity.reference.empty() && std::isfinite(deadline);
}

JSONResult<std::string> encodeWindowSnoozeRecords(std::span<const WindowSnoozeRecord> records) {
    std::string out = "[";
    for (const auto& record : records) {
        // NaN and the infinities have no JSON spelling, so they are caught before the subtraction
        // below.
        if (!std::isfinite(record.deadline)) return JSONError::invalidValue("deadline: not a finite number");
        // Before the first record out holds just the bracket, so a longer text means a separator
        // is due.
        if (out.size() > 1) out.push_back(',');
        const auto& identity = record.identity;
        std::string inner = "{";
        const bool identityWritten =
            appendMember(inner, "bootID", identity.bootID) && appendMember(inner, "sessionID", identity.sessionID) &&
            appendMember(inner, "pid", identity.pid) &&
            appendMember(inner, "processStartSeconds", identity.processStartSeconds) &&
            appendMember(inner, "processStartMicroseconds", identity.processStartMicroseconds) &&
            appendMember(inner, "windowID", identity.windowID) &&
            appendMember(inner, "reference", encodeBase64(identity.reference));
        if (!identityWritten) return JSONError::invalidValue("identity: not encodable");
        inner.push_back('}');
        out.append("{\"id\":\"").append(record.id.uuidString()).append("\",\"identity\":").append(inner);
        // The remaining members start in a string with its own brace, so appendMember puts no
        // comma before the deadline. That brace is skipped when the text is appended from index 1,
        // and the comma pushed by hand joins it to the identity.
        std::string rest = "{";
        const bool restWritten = appendMember(rest, "deadline", record.deadline - snoozeReferenceDate) &&
                                 appendMember(rest, "phase", std::string(toString(record.phase))) &&
                                 appendMember(rest, "quietUntilSelected", record.quietUntilSelected);
        if (!restWritten) return JSONError::invalidValue("record: not encodable");
        out.push_back(',');
        out.append(rest, 1, std::string::npos);
        out.push_back('}');
    }
    out.push_back(']');
    return out;
}

JSONResult<std::vector<WindowSnoozeRecord>> decodeWindowSnoozeRecords(std::string_view text) {
    auto json = WireCoder::decode(text);
    if (!json) return std::move(json).error();
    const JSONArray* array = json->asArray();
    if (!array) return JSONError::typeMismatch("array");
    std::vector<WindowSnoozeRecord> records;
    records.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i) {
        auto record = decodeRecord((*array)[i]);
        // The position goes along with the error, and the records decoded so far are dropped.
        if (!record) return std::move(std::move(record).error().atIndex(i));
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace kestrune
