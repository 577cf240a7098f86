/*
 * Converts scenario JSON and property-list values into accessibility values, turns simple ones
 * back into JSON, and writes any of them as text. Both readers call themselves for arrays and
 * share one rule for objects: exactly two keys that form a point or a size. Input with no
 * counterpart gives no value rather than an error, and inside an array it is left out.
 */
#include "Sim/Accessibility/AXValues.hpp"

#include "Sim/World/LineText.hpp"

#include <limits>

namespace kestrune::sim {

std::optional<AXValue> axValueFromJSON(const JSONValue& json) {
    switch (json.kind()) {
        case JSONValue::Kind::Null: return std::nullopt;
        case JSONValue::Kind::Bool: return AXValue(*json.boolValue());
        case JSONValue::Kind::Int:
            if (auto whole = json.intValue()) return AXValue(*whole);
            // An Int that has no whole-number reading falls back to a double, which may be less
            // exact.
            return AXValue(json.doubleValue().value_or(0));
        case JSONValue::Kind::Double: return AXValue(json.doubleValue().value_or(0));
        case JSONValue::Kind::String: return AXValue(*json.asString());
        case JSONValue::Kind::Array: {
            AXArray out;
            // Items without a value are dropped, not kept as gaps: [1, null, 2] becomes an array
            // of two, and later items move up.
            for (const auto& item : *json.asArray())
                if (auto value = axValueFromJSON(item)) out.push_back(std::move(*value));
            return AXValue(std::move(out));
        }
        case JSONValue::Kind::Object: {
            const auto number = [&](std::string_view key) {
                const JSONValue* found = json.find(key);
                return found ? found->doubleValue() : std::nullopt;
            };
            // The key count must match as well: {"x": 1, "y": 2} is a point, but a third key makes
            // it no value.
            const std::size_t keys = json.asObject()->size();
            if (keys == 2 && number("x") && number("y")) return AXValue(Point{*number("x"), *number("y")});
            if (keys == 2 && number("width") && number("height"))
                return AXValue(Size{*number("width"), *number("height")});
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Covers flags, numbers and text. Points, sizes, elements, arrays and errors give nothing, so not
// every value read from JSON can be turned back into it.
std::optional<JSONValue> jsonFromAXValue(const AXValue& value) {
    if (auto flag = value.boolean()) return JSONValue(*flag);
    if (auto* whole = value.as<std::int64_t>()) return JSONValue(*whole);
    if (auto* real = value.as<double>()) return JSONValue(*real);
    if (auto* text = value.string()) return JSONValue(*text);
    return std::nullopt;
}

namespace {

// A coordinate of a forged point or size: a number, or "inf", "-inf" or "nan",
// which JSON cannot write, for the non-finite answers of a faulty application.
std::optional<double> forgedCoordinate(const PlistDictionary& dictionary, std::string_view key) {
    // Absent when the key is missing or its text is another word; the caller then refuses the
    // whole point or size.
    auto found = dictionary.find(key);
    if (found == dictionary.end()) return std::nullopt;
    if (auto* real = found->second.asReal()) return *real;
    if (auto* whole = found->second.asInteger()) return static_cast<double>(*whole);
    if (auto* text = found->second.asString()) {
        if (*text == "inf") return std::numeric_limits<double>::infinity();
        if (*text == "-inf") return -std::numeric_limits<double>::infinity();
        if (*text == "nan") return std::numeric_limits<double>::quiet_NaN();
    }
    return std::nullopt;
}

}  // namespace

// The order of the tests decides the resulting type. The integer reading is tried before the real
// one, so a value it accepts becomes whole even when it is stored otherwise.
std::optional<AXValue> axValueFromPlist(const PlistValue& value) {
    if (auto* flag = value.asBool()) return AXValue(*flag);
    if (auto* whole = value.asInteger()) return AXValue(*whole);
    if (auto whole = value.integerReading()) return AXValue(*whole);
    if (auto* real = value.asReal()) return AXValue(*real);
    if (auto* text = value.asString()) return AXValue(*text);
    if (auto* array = value.asArray()) {
        AXArray out;
        for (const auto& item : *array)
            if (auto converted = axValueFromPlist(item)) out.push_back(std::move(*converted));
        return AXValue(std::move(out));
    }
    // Both coordinates must read: {"x": "inf", "y": 0} is a point with an infinite x, while {"x":
    // 1, "width": 2} completes neither pair and gives no value.
    if (auto* dictionary = value.asDictionary(); dictionary && dictionary->size() == 2) {
        auto x = forgedCoordinate(*dictionary, "x");
        auto y = forgedCoordinate(*dictionary, "y");
        if (x && y) return AXValue(Point{*x, *y});
        auto width = forgedCoordinate(*dictionary, "width");
        auto height = forgedCoordinate(*dictionary, "height");
        if (width && height) return AXValue(Size{*width, *height});
    }
    return std::nullopt;
}

std::string axElementText(const AXElement& element) {
    return "element(" + std::to_string(element.pid) + ", " + std::to_string(element.id) + ")";
}

std::string axValueText(const AXValue& value) {
    // std::visit needs a matching call for each alternative in the storage, so a new kind of value
    // needs an overload here.
    struct Text {
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
        std::string operator()(std::int64_t whole) const { return std::to_string(whole); }
        std::string operator()(double real) const { return numberText(real); }
        std::string operator()(const std::string& text) const { return quotedText(text); }
        std::string operator()(const Point& p) const { return "(" + numberText(p.x) + ", " + numberText(p.y) + ")"; }
        std::string operator()(const Size& s) const {
            return "{" + numberText(s.width) + ", " + numberText(s.height) + "}";
        }
        std::string operator()(const AXElement& element) const { return axElementText(element); }
        std::string operator()(const AXArray& array) const {
            std::string out = "[";
            // The separator goes before each item but the first, so an empty array is written as
            // []. Nested arrays recurse.
            for (std::size_t i = 0; i < array.size(); ++i) out += (i ? ", " : "") + axValueText(array[i]);
            return out + "]";
        }
        std::string operator()(const AXErrorValue& error) const { return "error(" + std::to_string(error.code) + ")"; }
    };
    return std::visit(Text{}, value.storage);
}

}  // namespace kestrune::sim
