// Any bytes either decode to a value or fail cleanly, as the general parser
// alone would have them; a decoded value encodes,
// and its text decodes again to an equal value (a whole double, say 0 from
// 1e-400, comes back as the int of the same value) from which the integer
// fields read what they read before.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

using namespace kestrune;

namespace {
// Exercises the record readers on whatever object came in.
struct Probe {
    std::optional<std::uint32_t> id;
    std::optional<std::int64_t> index;
    std::optional<std::uint64_t> space;
    std::optional<Rect> frame;
    std::optional<Bytes> reference;
    std::optional<std::chrono::sys_seconds> at;
    std::optional<std::map<std::uint32_t, std::optional<double>>> fractions;

    static JSONResult<Probe> fromJSON(const JSONValue& json) {
        KeyedReader in(json);
        Probe p;
        in.optional("id", p.id);
        in.optional("index", p.index);
        in.optional("space", p.space);
        in.optional("frame", p.frame);
        in.optional("reference", p.reference);
        in.optional("at", p.at);
        in.optional("fractions", p.fractions);
        return in.finish(std::move(p));
    }
};
// Equality, except that a whole double may come back as the int of its value.
bool sameAfterRoundTrip(const JSONValue& before, const JSONValue& after) {
    if (before.kind() == JSONValue::Kind::Double && after.kind() == JSONValue::Kind::Int)
        return *before.doubleValue() == static_cast<double>(*after.intValue());
    if (before.kind() != after.kind()) return false;
    if (const auto* array = before.asArray()) {
        const auto& other = *after.asArray();
        if (array->size() != other.size()) return false;
        for (std::size_t i = 0; i < array->size(); ++i)
            if (!sameAfterRoundTrip((*array)[i], other[i])) return false;
        return true;
    }
    if (const auto* object = before.asObject()) {
        const auto& other = *after.asObject();
        if (object->size() != other.size()) return false;
        for (const auto& [key, member] : *object) {
            const JSONValue* found = after.find(key);
            if (!found || !sameAfterRoundTrip(member, *found)) return false;
        }
        return true;
    }
    return before == after;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = WireCoder::decode(text);
    // The quick reader of plain texts and the general parser read every text alike.
    const auto general = WireCoder::parse(text);
    if (value.ok() != general.ok()) std::abort();
    if (!value) return value.error().description == general.error().description ? 0 : (std::abort(), 0);
    if (!(*value == *general)) std::abort();
    const auto probe = decodeJSON<Probe>(*value);
    auto encoded = WireCoder::encode(*value);
    if (!encoded) std::abort();  // a decoded value is always encodable
    auto again = WireCoder::decode(*encoded);
    if (!again || !sameAfterRoundTrip(*value, *again)) std::abort();
    // Whole numbers an integer field took keep their exact value through the text.
    if (probe) {
        const auto reread = decodeJSON<Probe>(*again);
        if (!reread || reread->index != probe->index || reread->space != probe->space) std::abort();
    }
    if (!WireCoder::encode(*again)) std::abort();
    return 0;
}
