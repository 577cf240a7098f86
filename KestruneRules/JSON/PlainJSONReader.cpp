#include "KestruneRules/JSON/PlainJSONReader.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace kestrune {

namespace {

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    std::optional<JSONValue> document() {
        JSONValue root;
        if (!value(root, 0)) return std::nullopt;
        skipSpace();
        if (at_ != end_) return std::nullopt;
        return root;
    }

private:
    // Deeper documents are rare and the general parser keeps the real limit.
    static constexpr int maxDepth = 32;

    void skipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // A string of printable ASCII with no escape; at_ is on its opening quote.
    bool string(std::string& out) {
        const char* begin = ++at_;
        while (at_ != end_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.assign(begin, at_);
                ++at_;
                return true;
            }
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++at_;
        }
        return false;
    }

    // An integer with no fraction or exponent and at most 18 digits, so that it
    // is within the signed 64-bit range whatever its digits.
    bool number(JSONValue& out) {
        const bool negative = *at_ == '-';
        if (negative) ++at_;
        const char* digits = at_;
        if (at_ == end_ || *at_ < '0' || *at_ > '9') return false;
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && *at_ >= '0' && *at_ <= '9') ++at_;
        }
        if (at_ - digits > 18) return false;
        if (at_ != end_ && (*at_ == '.' || *at_ == 'e' || *at_ == 'E')) return false;
        std::int64_t magnitude = 0;
        for (const char* d = digits; d != at_; ++d) magnitude = magnitude * 10 + (*d - '0');
        out = JSONValue(negative ? -magnitude : magnitude);
        return true;
    }

    bool value(JSONValue& out, int depth) {
        skipSpace();
        if (at_ == end_) return false;
        switch (*at_) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string text;
                if (!string(text)) return false;
                out = JSONValue(std::move(text));
                return true;
            }
            case 't':
                if (!literal("true")) return false;
                out = JSONValue(true);
                return true;
            case 'f':
                if (!literal("false")) return false;
                out = JSONValue(false);
                return true;
            case 'n':
                if (!literal("null")) return false;
                out = JSONValue();
                return true;
            default:
                return number(out);
        }
    }

    bool object(JSONValue& out, int depth) {
        if (depth > maxDepth) return false;
        ++at_;
        JSONObject members;
        skipSpace();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            out = JSONValue(std::move(members));
            return true;
        }
        while (true) {
            skipSpace();
            std::string key;
            if (at_ == end_ || *at_ != '"' || !string(key)) return false;
            skipSpace();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            JSONValue member;
            if (!value(member, depth)) return false;
            members.insert_or_assign(std::move(key), std::move(member));  // a repeated key: last wins
            skipSpace();
            if (at_ == end_) return false;
            if (*at_ == ',') {
                ++at_;
                continue;
            }
            if (*at_ != '}') return false;
            ++at_;
            out = JSONValue(std::move(members));
            return true;
        }
    }

    bool array(JSONValue& out, int depth) {
        if (depth > maxDepth) return false;
        ++at_;
        JSONArray elements;
        skipSpace();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            out = JSONValue(std::move(elements));
            return true;
        }
        while (true) {
            if (!value(elements.emplace_back(), depth)) return false;
            skipSpace();
            if (at_ == end_) return false;
            if (*at_ == ',') {
                ++at_;
                continue;
            }
            if (*at_ != ']') return false;
            ++at_;
            out = JSONValue(std::move(elements));
            return true;
        }
    }

    const char* at_;
    const char* end_;
};

}  // namespace

std::optional<JSONValue> readPlainJSON(std::string_view text) { return PlainReader(text).document(); }

}  // namespace kestrune
