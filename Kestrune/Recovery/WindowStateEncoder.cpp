/*
 * Builds the payload text by walking the given entries and the kept texts side by side, encoding
 * only new or changed records. Kept texts whose id is no longer among the entries are dropped on
 * the way, so the cache follows the last map passed in. Boards and epoch are encoded afresh on
 * each call.
 */
#include "Kestrune/Recovery/WindowStateEncoder.hpp"

#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

namespace kestrune {

std::optional<std::string> WindowStateEncoder::encode(const std::string& epoch,
                                                      const std::map<std::uint32_t, WindowStateRecord>& entries,
                                                      const std::map<std::string, LaneBoardRecord>& boards) {
    // The payload's members in their encoded order: "boards", "entries", "epoch".
    std::string text = "{";
    if (!boards.empty()) {
        const auto encoded = WireCoder::encode(encodeJSON(boards));
        if (!encoded) return std::nullopt;
        text += "\"boards\":";
        text += *encoded;
        // The comma can be written here because "entries" follows even when it is empty.
        text += ',';
    }
    text += "\"entries\":[";
    // Both maps ascend by id, so one forward pass suffices. With 3, 5, 9 kept and 5, 7 given: 3 is
    // erased, 5 reused, 7 inserted before 9, and 9 erased after the loop.
    auto cached = entries_.begin();
    bool first = true;
    for (const auto& [id, record] : entries) {
        while (cached != entries_.end() && cached->first < id) cached = entries_.erase(cached);
        const bool known = cached != entries_.end() && cached->first == id;
        if (!known || !(cached->second.record == record)) {
            const auto key = WireCoder::encode(encodeJSON(id));
            const auto value = WireCoder::encode(record.toJSON());
            if (!key || !value) return std::nullopt;  // what is kept stays true of the records it was made from
            Member member{record, *key + "," + *value};
            if (known) cached->second = std::move(member);
            else cached = entries_.emplace_hint(cached, id, std::move(member));
        }
        if (!first) text += ',';
        first = false;
        text += cached->second.text;
        ++cached;
    }
    entries_.erase(cached, entries_.end());
    const auto encodedEpoch = WireCoder::encode(JSONValue(epoch));
    if (!encodedEpoch) return std::nullopt;
    text += "],\"epoch\":";
    text += *encodedEpoch;
    text += '}';
    return text;
}

}  // namespace kestrune
