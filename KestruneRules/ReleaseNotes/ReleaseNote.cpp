/*
 * Reads release notes from JSON text and writes them back in a fixed member order. Decoding parses
 * the text, runs a second, event-by-event pass over it for a detail the parsed value loses, and
 * hands the value to decodeValue, which builds each release through decodeRelease and
 * decodeSection. The first fault ends the work and travels outward, each level adding its own
 * index or member to the error. Encoding assembles the objects by hand and leaves only the member
 * values to WireCoder.
 */
#include "KestruneRules/ReleaseNotes/ReleaseNote.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

#include <nlohmann/json.hpp>

#include <optional>

namespace kestrune {

namespace {

const JSONValue* releaseMember(const JSONObject& object, std::string_view key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

JSONResult<std::string> requiredText(const JSONObject& object, std::string_view key) {
    const JSONValue* value = releaseMember(object, key);
    if (!value) return JSONError::keyNotFound(key);
    // A null lands here as a type mismatch, since the member exists but holds no string; only an
    // absent member is reported as not found.
    if (!value->asString()) return std::move(JSONError::typeMismatch("a string").inMember(key));
    return *value->asString();
}

JSONResult<std::optional<std::string>> optionalText(const JSONObject& object, std::string_view key) {
    const JSONValue* value = releaseMember(object, key);
    // Absent and null both succeed with an empty optional, so a caller must check the result for
    // an error first and the inner optional second.
    if (!value || value->isNull()) return std::optional<std::string>();
    if (!value->asString()) return std::move(JSONError::typeMismatch("a string").inMember(key));
    return std::optional<std::string>(*value->asString());
}

JSONResult<ReleaseSection> decodeSection(const JSONValue& json) {
    const JSONObject* object = json.asObject();
    if (!object) return JSONError::typeMismatch("an object");
    ReleaseSection section;
    auto kind = requiredText(*object, "kind");
    if (!kind) return kind.error();
    section.kind = std::move(*kind);
    const JSONValue* items = releaseMember(*object, "items");
    if (!items) return JSONError::keyNotFound("items");
    const JSONArray* array = items->asArray();
    if (!array) return std::move(JSONError::typeMismatch("an array").inMember("items"));
    for (std::size_t i = 0; i < array->size(); ++i) {
        const std::string* item = (*array)[i].asString();
        // The location is added from the inside out, the index before the member that holds the
        // array. Swapping the two calls would describe a different place.
        if (!item) return std::move(JSONError::typeMismatch("a string").atIndex(i).inMember("items"));
        section.items.push_back(*item);
    }
    return section;
}

JSONResult<ReleaseNote> decodeRelease(const JSONValue& json) {
    const JSONObject* object = json.asObject();
    if (!object) return JSONError::typeMismatch("an object");
    ReleaseNote note;
    auto version = requiredText(*object, "version");
    if (!version) return version.error();
    note.version = std::move(*version);
    const JSONValue* build = releaseMember(*object, "build");
    if (!build) return JSONError::keyNotFound("build");
    // Only an integer written as one: 41.0 is refused like 41.5.
    const auto whole = build->intValue();
    if (!whole) return std::move(JSONError::typeMismatch("an integer").inMember("build"));
    note.build = *whole;
    auto date = optionalText(*object, "date");
    if (!date) return date.error();
    note.date = std::move(*date);
    auto headline = optionalText(*object, "headline");
    if (!headline) return headline.error();
    note.headline = std::move(*headline);
    const JSONValue* sections = releaseMember(*object, "sections");
    if (!sections) return JSONError::keyNotFound("sections");
    const JSONArray* array = sections->asArray();
    if (!array) return std::move(JSONError::typeMismatch("an array").inMember("sections"));
    for (std::size_t i = 0; i < array->size(); ++i) {
        auto section = decodeSection((*array)[i]);
        if (!section) {
            // The error already carries the place inside the section. A bad second item in the
            // first section of the third release collects index 1, items, index 0, sections and
            // finally index 2, which decodeValue adds.
            JSONError error = section.error();
            return std::move(error.atIndex(i).inMember("sections"));
        }
        note.sections.push_back(std::move(*section));
    }
    return note;
}

// Finds a release's "build" written with a fraction or an exponent, which the
// decoded value no longer shows once it is whole (41.0 reads as 41).
class FractionalBuildScan : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    // nlohmann calls this for numbers with a fraction or an exponent, and also for integers too
    // large for its 64-bit types. For a release with 41.0 as its build, the array makes the depth
    // 1, the object makes it 2, and the key is still the last one seen, so the number is caught.
    bool number_float(number_float_t, const string_t&) override {
        // A member of a release object: the top-level array is depth 1.
        if (depth_ == 2 && key_ == "build") found = true;
        return value();
    }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override {
        ++depth_;
        // The name belongs to the container just opened, not to what is inside it; keeping it
        // would let a nested value pass for the named member.
        key_.clear();
        return true;
    }
    bool key(string_t& key) override {
        key_ = key;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        ++depth_;
        key_.clear();
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    bool found = false;

private:
    // Ends each scalar: the key is used up, and a false return makes the parser stop as soon as a
    // build has been found.
    bool value() {
        key_.clear();
        return !found;
    }
    bool close() {
        --depth_;
        key_.clear();
        return true;
    }
    int depth_ = 0;
    std::string key_;
};

}  // namespace

JSONResult<std::vector<ReleaseNote>> ReleaseNotes::decode(std::string_view text) {
    auto json = WireCoder::decode(text);
    if (!json) return json.error();
    // The parse result is discarded because false may simply mean that a find stopped the scan
    // early; the found flag is what counts.
    FractionalBuildScan scan;
    (void)nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &scan,
                                    nlohmann::json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false);
    auto notes = decodeValue(*json);
    // Only a fault the decoding itself does not report: its own comes first.
    if (notes && scan.found) return JSONError::typeMismatch("a build written as an integer");
    return notes;
}

JSONResult<std::vector<ReleaseNote>> ReleaseNotes::decodeValue(const JSONValue& json) {
    const JSONArray* array = json.asArray();
    if (!array) return JSONError::typeMismatch("an array of releases");
    std::vector<ReleaseNote> notes;
    notes.reserve(array->size());
    for (std::size_t i = 0; i < array->size(); ++i) {
        auto note = decodeRelease((*array)[i]);
        if (!note) {
            JSONError error = note.error();
            return std::move(error.atIndex(i));
        }
        notes.push_back(std::move(*note));
    }
    return notes;
}

JSONResult<std::string> ReleaseNotes::encode(const std::vector<ReleaseNote>& notes) {
    // Written member by member: a JSON object sorts its members by key, and the
    // file's order is version, build, date, headline, sections; kind, items.
    std::string out = "[";
    std::optional<JSONError> failed;
    // Appends one member, with a comma unless it is the first of its object. Keys are copied
    // without escaping, so they must be plain literals as below. After the first failure it does
    // nothing, while the loops go on adding punctuation to a text that is then thrown away.
    const auto member = [&](bool first, std::string_view key, const JSONValue& value) {
        if (failed) return;
        auto text = WireCoder::encode(value);
        if (!text) {
            failed = text.error();
            return;
        }
        if (!first) out += ',';
        out += '"';
        out += key;
        out += "\":";
        out += *text;
    };
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const ReleaseNote& note = notes[i];
        if (i) out += ',';
        out += '{';
        member(true, "version", JSONValue(note.version));
        member(false, "build", JSONValue(note.build));
        // An empty string is left out like a missing one, so it reads back as no date at all; the
        // same holds for the headline.
        if (note.date && !note.date->empty()) member(false, "date", JSONValue(*note.date));
        if (note.headline && !note.headline->empty()) member(false, "headline", JSONValue(*note.headline));
        // The leading comma is unconditional because version and build always come before it. The
        // array is written even when empty, since decodeRelease refuses a release without the
        // member.
        out += ",\"sections\":[";
        for (std::size_t j = 0; j < note.sections.size(); ++j) {
            const ReleaseSection& section = note.sections[j];
            if (j) out += ',';
            out += '{';
            member(true, "kind", JSONValue(section.kind));
            JSONArray items;
            for (const std::string& item : section.items) items.emplace_back(item);
            member(false, "items", JSONValue(std::move(items)));
            out += '}';
        }
        out += "]}";
    }
    // Checked before the text is returned, because after a failure it lacks members and is not
    // valid JSON.
    if (failed) return *failed;
    out += ']';
    return out;
}

}  // namespace kestrune
