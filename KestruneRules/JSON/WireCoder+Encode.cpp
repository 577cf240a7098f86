#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "KestruneRules/JSON/WireCoder.hpp"

namespace kestrune {

namespace {

constexpr auto signedMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Length of the well-formed UTF-8 sequence starting at `i`, or 0.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) -> unsigned { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    auto continuation = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
        unsigned b = byte(k);
        return b >= low && b <= high;
    };
    const unsigned lead = byte(i);
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(i + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
        return continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
        return continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
    }
    return 0;
}

void writeString(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t runStart = 0;
    std::size_t i = 0;
    auto flush = [&] { out.append(s.data() + runStart, i - runStart); };
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (std::size_t length = utf8SequenceLength(s, i)) {
                i += length;
                continue;
            }
            flush();
            out.append("\xEF\xBF\xBD");  // U+FFFD for each byte that is not UTF-8
            runStart = ++i;
            continue;
        }
        flush();
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            default:
                out.append("\\u00");
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xF]);
        }
        runStart = ++i;
    }
    flush();
    out.push_back('"');
}

template <class Number>
void writeNumber(std::string& out, Number value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

class Encoder {
public:
    std::string out;

    bool write(const JSONValue& value, int depth) {
        switch (value.kind()) {
            case JSONValue::Kind::Null: out.append("null"); return true;
            case JSONValue::Kind::Bool: out.append(*value.boolValue() ? "true" : "false"); return true;
            case JSONValue::Kind::Int: writeNumber(out, *value.intValue()); return true;
            case JSONValue::Kind::Double:
                // A whole number above the signed range (an unsigned 64-bit field)
                // as its exact digits, which the nearest double may not have.
                if (auto exact = value.unsignedWholeValue(); exact && *exact > signedMax) {
                    writeNumber(out, *exact);
                    return true;
                }
                return writeDouble(*value.doubleValue());
            case JSONValue::Kind::String: writeString(out, *value.asString()); return true;
            case JSONValue::Kind::Array: {
                if (depth >= WireCoder::maxDepth) return tooDeep();
                out.push_back('[');
                bool first = true;
                for (const auto& element : *value.asArray()) {
                    if (!first) out.push_back(',');
                    first = false;
                    if (!write(element, depth + 1)) return false;
                }
                out.push_back(']');
                return true;
            }
            case JSONValue::Kind::Object: {
                if (depth >= WireCoder::maxDepth) return tooDeep();
                out.push_back('{');
                bool first = true;
                for (const auto& [key, member] : *value.asObject()) {  // ascending key order
                    if (!first) out.push_back(',');
                    first = false;
                    writeString(out, key);
                    out.push_back(':');
                    if (!write(member, depth + 1)) return false;
                }
                out.push_back('}');
                return true;
            }
        }
        return true;
    }

    std::optional<JSONError> error;

private:
    bool writeDouble(double value) {
        if (!std::isfinite(value)) {
            error = JSONError::invalidValue("a non-finite number cannot be written as JSON");
            return false;
        }
        // Whole values below 10^17 as plain digits (exact in both types); every
        // other value as the shortest text that reads back as the same double,
        // which for whole values never carries a fraction either.
        if (std::trunc(value) == value && std::fabs(value) < 1e17) {
            if (std::signbit(value) && value == 0) out.push_back('-');
            writeNumber(out, static_cast<std::int64_t>(value));
        } else {
            writeNumber(out, value);
        }
        return true;
    }

    bool tooDeep() {
        error = JSONError::invalidValue("nesting deeper than " + std::to_string(WireCoder::maxDepth) + " levels");
        return false;
    }
};

}  // namespace

JSONResult<std::string> WireCoder::encode(const JSONValue& value) {
    // Growing a fresh string piece by piece costs far more than the writing
    // itself, so each thread writes into a buffer it keeps, and the result is
    // one exact copy. A buffer grown by a huge document is not kept.
    thread_local Encoder encoder;
    encoder.out.clear();
    encoder.error.reset();
    const bool written = encoder.write(value, 0);
    JSONResult<std::string> result = written ? JSONResult<std::string>(std::string(encoder.out))
                                             : JSONResult<std::string>(std::move(*encoder.error));
    if (encoder.out.capacity() > (std::size_t{8} << 20)) std::string().swap(encoder.out);
    return result;
}

}  // namespace kestrune
