// Any bytes either decode to a value or fail cleanly; a decoded value encodes,
// and its text decodes again to an equal value.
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
    std::optional<Rect> frame;
    std::optional<Bytes> reference;
    std::optional<std::chrono::sys_seconds> at;
    std::optional<std::map<std::uint32_t, std::optional<double>>> fractions;

    static JSONResult<Probe> fromJSON(const JSONValue& json) {
        KeyedReader in(json);
        Probe p;
        in.optional("id", p.id);
        in.optional("index", p.index);
        in.optional("frame", p.frame);
        in.optional("reference", p.reference);
        in.optional("at", p.at);
        in.optional("fractions", p.fractions);
        return in.finish(std::move(p));
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = WireCoder::decode(text);
    if (!value) return 0;
    (void)decodeJSON<Probe>(*value);
    auto encoded = WireCoder::encode(*value);
    if (!encoded) std::abort();  // a decoded value is always encodable
    auto again = WireCoder::decode(*encoded);
    if (!again || !(*again == *value)) std::abort();
    auto reencoded = WireCoder::encode(*again);
    if (!reencoded || *reencoded != *encoded) std::abort();
    return 0;
}
