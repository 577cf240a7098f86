#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "KestruneRules/JSON/PlainJSONReader.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

namespace kestrune {

namespace {

constexpr std::uint64_t int64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a JSON number token when it is a whole number within 64 bits,
// signed or unsigned (2.0, 2e0 and 20e-1 all give 2), worked out from the digits
// so that rounding to a double never decides it.
struct Whole {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

std::optional<Whole> exactWholeValue(std::string_view token) {
    std::size_t i = 0;
    const bool negative = i < token.size() && token[i] == '-';
    if (negative) ++i;
    const std::size_t intBegin = i;
    while (i < token.size() && isDigit(token[i])) ++i;
    const std::size_t intLength = i - intBegin;
    std::size_t fracBegin = i;
    std::size_t fracLength = 0;
    if (i < token.size() && token[i] == '.') {
        fracBegin = ++i;
        while (i < token.size() && isDigit(token[i])) ++i;
        fracLength = i - fracBegin;
    }
    std::int64_t exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) negativeExponent = token[i++] == '-';
        // Saturates: any exponent this large is far outside the range anyway.
        while (i < token.size() && isDigit(token[i])) {
            if (exponent < 100'000'000) exponent = exponent * 10 + (token[i] - '0');
            ++i;
        }
        if (negativeExponent) exponent = -exponent;
    }

    // The digits of the integer and fraction parts read as one sequence D, and the
    // value is D * 10^(exponent - fracLength).
    const std::size_t total = intLength + fracLength;
    auto digitAt = [&](std::size_t k) { return k < intLength ? token[intBegin + k] : token[fracBegin + k - intLength]; };
    std::size_t first = 0;
    while (first < total && digitAt(first) == '0') ++first;
    if (first == total) return Whole{};
    std::size_t last = total;
    while (digitAt(last - 1) == '0') --last;
    const auto trailingZeros = static_cast<std::int64_t>(total - last);
    const std::int64_t scale = exponent - static_cast<std::int64_t>(fracLength) + trailingZeros;
    const auto significant = static_cast<std::int64_t>(last - first);
    if (scale < 0 || significant + scale > 20) return std::nullopt;  // a fraction, or 10^20 and above

    // At most 20 digits: only the last step can pass 2^64 - 1.
    std::uint64_t magnitude = 0;
    auto push = [&](unsigned digit) {
        return !__builtin_mul_overflow(magnitude, 10u, &magnitude) && !__builtin_add_overflow(magnitude, digit, &magnitude);
    };
    for (std::size_t k = first; k < last; ++k)
        if (!push(static_cast<unsigned>(digitAt(k) - '0'))) return std::nullopt;
    for (std::int64_t s = 0; s < scale; ++s)
        if (!push(0)) return std::nullopt;
    return Whole{negative, magnitude};
}

// A number read from text: an int when it is a whole number in the signed range,
// otherwise a double that keeps what its digits said.
JSONValue numberValue(std::optional<Whole> whole, double nearest) {
    if (!whole) return JSONValue::nonInteger(nearest);
    if (!whole->negative) {
        if (whole->magnitude <= int64Max) return JSONValue(static_cast<std::int64_t>(whole->magnitude));
        return JSONValue(whole->magnitude);
    }
    if (whole->magnitude <= int64Max) return JSONValue(-static_cast<std::int64_t>(whole->magnitude));
    if (whole->magnitude == int64Max + 1) return JSONValue(std::numeric_limits<std::int64_t>::min());
    return JSONValue::nonInteger(nearest);
}

// Builds a JSONValue straight from the parser's events; no intermediate tree.
class Builder {
public:
    using json = nlohmann::json;

    bool null() { return put(JSONValue()); }
    bool boolean(bool value) { return put(JSONValue(value)); }
    bool number_integer(json::number_integer_t value) { return put(JSONValue(static_cast<std::int64_t>(value))); }
    bool number_unsigned(json::number_unsigned_t value) {
        if (value <= int64Max) return put(JSONValue(static_cast<std::int64_t>(value)));
        return put(JSONValue(static_cast<std::uint64_t>(value)));  // keeps its exact digits
    }
    bool number_float(json::number_float_t value, const json::string_t& token) {
        return put(numberValue(exactWholeValue(token), static_cast<double>(value)));
    }
    // The lexer clears its buffer before the next token, so the text can be taken.
    bool string(json::string_t& value) { return put(JSONValue(std::move(value))); }
    bool binary(json::binary_t&) { return fail(JSONError::dataCorrupted("binary values are not JSON")); }
    bool key(json::string_t& key) {
        stack_.back().key = std::move(key);
        return true;
    }
    bool start_object(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // 406: a number too large for a finite double. The text is otherwise a
        // JSON element that no case of JSONValue can hold.
        if (error.id == 406) return fail(JSONError::dataCorrupted("unrepresentable JSON value"));
        std::string what = error.what();
        if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
            what.erase(0, end + 2);
        return fail(JSONError::dataCorrupted(std::move(what)));
    }

    JSONResult<JSONValue> result(bool parsed) && {
        if (error_) return std::move(*error_);
        if (!parsed) return JSONError::dataCorrupted("not valid JSON");
        return std::move(root_);
    }

private:
    struct Frame {
        bool isObject = false;
        JSONArray array;
        JSONObject object;
        std::string key;
    };

    bool put(JSONValue&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Frame& frame = stack_.back();
        if (frame.isObject)
            frame.object.insert_or_assign(std::move(frame.key), std::move(value));  // a repeated key: last wins
        else
            frame.array.push_back(std::move(value));
        return true;
    }

    bool open(bool isObject) {
        if (stack_.size() >= static_cast<std::size_t>(WireCoder::maxDepth))
            return fail(JSONError::dataCorrupted("nesting deeper than " + std::to_string(WireCoder::maxDepth) + " levels"));
        stack_.emplace_back().isObject = isObject;
        return true;
    }

    bool close() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.isObject) return put(JSONValue(std::move(frame.object)));
        return put(JSONValue(std::move(frame.array)));
    }

    bool fail(JSONError error) {
        if (!error_) error_ = std::move(error);
        return false;
    }

    std::vector<Frame> stack_;
    JSONValue root_;
    std::optional<JSONError> error_;
};

}  // namespace

JSONResult<JSONValue> WireCoder::decode(std::string_view text) {
    // Most texts are plain, and reading them by hand costs a fraction of the
    // general parser's set-up and per-character work.
    if (auto plain = readPlainJSON(text)) return std::move(*plain);
    return parse(text);
}

JSONResult<JSONValue> WireCoder::parse(std::string_view text) {
    Builder builder;
    const bool parsed = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder,
                                                  nlohmann::json::input_format_t::json, /*strict=*/true,
                                                  /*ignore_comments=*/false);
    return std::move(builder).result(parsed);
}

}  // namespace kestrune
