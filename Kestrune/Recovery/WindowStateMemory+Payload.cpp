/*
 * Reads and writes the window state payload as JSON, with nothing returned when the value is no
 * data, does not parse or lacks a required member.
 */
#include "Kestrune/Recovery/WindowStateMemory.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

std::optional<WindowStateMemory::Payload> WindowStateMemory::Payload::decodeText(std::string_view text) {
    auto json = WireCoder::decode(text);
    if (!json) return std::nullopt;
    KeyedReader in(*json);
    Payload payload;
    in.required("epoch", payload.epoch);
    in.required("entries", payload.entries);
    // Optional because the stored text has no "boards" member when there were none; such a payload
    // still decodes, with its boards absent.
    in.optional("boards", payload.boards);
    auto result = in.finish(std::move(payload));
    if (!result) return std::nullopt;
    return std::move(*result);
}

std::optional<WindowStateMemory::Payload> WindowStateMemory::Payload::decode(const PlistValue& stored) {
    const PlistData* data = stored.asData();
    if (!data) return std::nullopt;
    return decodeText(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

// Encodes the payload whole, without the kept texts that WindowStateEncoder reuses.
std::optional<std::string> WindowStateMemory::Payload::encodeText() const {
    KeyedWriter out;
    out.put("epoch", epoch);
    out.put("entries", entries);
    out.put("boards", boards);
    auto text = WireCoder::encode(std::move(out).take());
    if (!text) return std::nullopt;
    return std::move(*text);
}

}  // namespace kestrune
