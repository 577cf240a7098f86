/*
 * Builds the schema a language model is asked to fill and turns its answer back into a typed
 * value. Both halves name the same five properties: the schema takes them from a table, while
 * `decode` looks each up by a literal key, so a renamed or added property has to change in both.
 * Decoding stops at the first problem and returns an error, never a partly filled answer.
 */
#include "Kestrune/DesktopNaming/LLMDesktopName.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

#include <array>
#include <optional>
#include <utility>

namespace kestrune {

namespace {

struct LLMProperty {
    const char* name;
    const char* guide;
};

// The array order is the order in the schema. `buildSchema` picks "kind" and "confidence" out by
// name to give them their own types; any other entry becomes a string. The "required" list there
// is separate text and must name the same properties.
constexpr std::array<LLMProperty, 5> llmProperties{{
    {"name",
     "1 or 2 words, Title Case, preferring a single word. The shared project name if evident, else the main activity. "
     "No proper nouns unless they appear in the input."},
    {"kind", "Whether the chosen name is a project or an activity"},
    {"confidence", "Confidence from 0.0 to 1.0 that the name is correct"},
    {"summary",
     "The MAIN/foreground activity on this desktop, one concise sentence (12 words or fewer), grounded in the page "
     "titles/documents/tabs. Empty string if genuinely unclear."},
    {"overview",
     "2-5 concise sentences covering every OTHER open window/tab besides the main activity, grounded in their "
     "titles/documents; use as many as needed to cover them all. Empty string if there is nothing else worth noting."},
}};

std::string quotedJSON(std::string_view text) { return WireCoder::encode(JSONValue(text)).value(); }

std::string buildSchema() {
    // Written out by hand: the properties' order is part of what the model reads.
    std::string out = R"({"title":"LLMDesktopName","type":"object","properties":{)";
    for (std::size_t i = 0; i < llmProperties.size(); ++i) {
        const LLMProperty& property = llmProperties[i];
        // Leaves the property's object open; each branch below adds the type and the closing
        // brace.
        out += (i ? "," : "") + quotedJSON(property.name) + ":{\"description\":" + quotedJSON(property.guide);
        if (std::string_view(property.name) == "kind")
            out += R"(,"title":"LLMDesktopKind","anyOf":[{"type":"string","enum":["project"]},{"type":"string","enum":["activity"]}]})";
        else if (std::string_view(property.name) == "confidence")
            out += R"(,"type":"number"})";
        else
            out += R"(,"type":"string"})";
    }
    out += R"(},"required":["name","kind","confidence","summary","overview"],"additionalProperties":false})";
    return out;
}

LMError decodingFailure(std::string description) { return {"decodingFailure", std::move(description)}; }

}  // namespace

// These words must match the enum in the schema and the comparisons in `decode`, or a kind written
// here could not be read back.
std::string_view toString(LLMDesktopKind kind) { return kind == LLMDesktopKind::activity ? "activity" : "project"; }

const std::string& LLMDesktopName::schemaJSON() {
    // Built on the first call and kept, so the returned reference stays valid for later callers;
    // the language makes this initialization thread-safe.
    static const std::string schema = buildSchema();
    return schema;
}

Result<LLMDesktopName, LMError> LLMDesktopName::decode(std::string_view contentJSON, OSVersion os) {
    const auto parsed = WireCoder::decode(contentJSON);
    // Later lookups need an object, so arrays, bare strings and unreadable text all end here with
    // one message.
    if (!parsed || !parsed.value().asObject())
        return decodingFailure("The generated content is not an object of LLMDesktopName");
    // Refers into `parsed`, which has to outlive every lookup below.
    const JSONValue& content = parsed.value();
    // Fetches one required string, with different messages for an absent property and a mistyped
    // one. An empty string is accepted.
    const auto text = [&](const char* key) -> Result<std::string, LMError> {
        const JSONValue* value = content.find(key);
        if (!value) return decodingFailure(std::string("Missing property \"") + key + "\" of LLMDesktopName");
        if (const std::string* string = value->asString()) return *string;
        return decodingFailure(std::string("Property \"") + key + "\" of LLMDesktopName is not a string");
    };
    LLMDesktopName answer;
    auto name = text("name");
    if (!name) return name.error();
    answer.name = std::move(name.value());
    auto kind = text("kind");
    if (!kind) return kind.error();
    if (kind.value() == "project") answer.kind = LLMDesktopKind::project;
    else if (kind.value() == "activity") answer.kind = LLMDesktopKind::activity;
    else {
        // Comes before the later properties are looked at: an answer with kind "other" and no
        // "confidence" reports the kind. Only the error's tag depends on the system version; the
        // message is the same.
        std::string message = "Unexpected value \"" + kind.value() + "\" for LLMDesktopKind";
        if (os.major >= 27) return LMError{"generatedContentParsing", std::move(message)};
        return decodingFailure(std::move(message));
    }
    const JSONValue* confidence = content.find("confidence");
    if (!confidence) return decodingFailure("Missing property \"confidence\" of LLMDesktopName");
    const std::optional<double> number = confidence->doubleValue();
    if (!number) return decodingFailure("Property \"confidence\" of LLMDesktopName is not a number");
    answer.confidence = *number;
    auto summary = text("summary");
    if (!summary) return summary.error();
    answer.summary = std::move(summary.value());
    auto overview = text("overview");
    if (!overview) return overview.error();
    answer.overview = std::move(overview.value());
    return answer;
}

}  // namespace kestrune
