/*
 * Turns the text of a scenario document into a Scenario, or into one error with the file, the
 * place in the document and a message. Loading checks the file and its size, parses the JSON and
 * hands the root to a Reader, which walks the known keys section by section. Small helpers each
 * check one kind of value and throw Failure, which decode catches, so a half-read scenario never
 * gets out. Section order matters: the reader remembers the Desktop ids and the Dock setting it
 * has met, and later sections are checked against them.
 */
#include "Sim/Scenario/Scenario.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"
#include "Sim/Accessibility/AppBehaviour.hpp"
#include "Sim/Accessibility/ElementReferences.hpp"
#include "Sim/Faults/FaultCatalogue.hpp"
#include "Sim/Faults/Faults.hpp"
#include "Sim/KeyboardLayouts/UTF16Text.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/Scenario/WindowTrees.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>

namespace kestrune::sim {

namespace {

// Positions and sizes beyond this many points are a broken file, not a screen.
constexpr double largestCoordinate = 1e7;
// Inclusive upper limit, in seconds, for latencies and for the "gap" and "seconds" of script
// steps.
constexpr double longestLatency = 86400;
// Inclusive upper limit for the clock's uptime. Script step times, a fault's "after" and "during"
// and the "for" of a set share it, so raising it widens all of them.
constexpr double latestUptime = 1e9;

// Thrown inside the reader only; decode() turns it into the one error.
struct Failure {
    // The full path from "$" down, since decode copies it into the error as it stands and adds
    // only the file name.
    std::string path;
    std::string message;
};

// Never returns, and the attribute tells the compiler so. That is why the helpers below can
// dereference a pointer or optional straight after their check, without an else branch.
[[noreturn]] void failScenario(std::string path, std::string message) { throw Failure{std::move(path), std::move(message)}; }

// The reference points into the parsed document, so it is good only while that document lives.
// decode keeps the root in a local variable for the whole of the read, which covers the references
// taken here and in arrayAt and required.
const JSONObject& objectAt(const JSONValue& json, const std::string& path) {
    const JSONObject* object = json.asObject();
    if (!object) failScenario(path, "expected an object, found " + std::string(toString(json.kind())));
    return *object;
}

const JSONArray& arrayAt(const JSONValue& json, const std::string& path) {
    const JSONArray* array = json.asArray();
    if (!array) failScenario(path, "expected an array, found " + std::string(toString(json.kind())));
    return *array;
}

// Refuses a key outside the list, so a misspelt optional key such as "minr" fails instead of
// quietly leaving a default. A new key therefore has to be added to the list at its object as well
// as to the code that reads it.
void onlyKeys(const JSONObject& object, const std::string& path, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : object) {
        bool found = false;
        for (auto name : known) found = found || name == key;
        if (!found) failScenario(path, "unknown key " + quotedText(key));
    }
}

// Null means the key is absent. A key written with a JSON null still gives a pointer, so it goes
// on to the type check of whoever reads it, and only the callers that test isNull accept it.
const JSONValue* member(const JSONObject& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

// A missing key is reported at the object that lacks it, because the member itself has no place in
// the document to point to.
const JSONValue& required(const JSONObject& object, std::string_view key, const std::string& path) {
    const JSONValue* value = member(object, key);
    if (!value) failScenario(path, "missing key " + quotedText(key));
    return *value;
}

std::string stringAt(const JSONValue& json, const std::string& path) {
    const std::string* text = json.asString();
    if (!text) failScenario(path, "expected a string, found " + std::string(toString(json.kind())));
    return *text;
}

bool boolAt(const JSONValue& json, const std::string& path) {
    auto value = json.boolValue();
    if (!value) failScenario(path, "expected true or false, found " + std::string(toString(json.kind())));
    return *value;
}

// Both limits are inclusive: with 0 to 1, an alpha of 1 passes and 1.01 fails with "1.01 is
// outside 0 to 1". Whole numbers are accepted too wherever doubleValue gives one for them.
double numberAt(const JSONValue& json, const std::string& path, double low, double high) {
    auto value = json.doubleValue();
    if (!value) failScenario(path, "expected a number, found " + std::string(toString(json.kind())));
    // NaN compares false with both limits and would slip through the range test, so finiteness is
    // tested first.
    if (!std::isfinite(*value) || *value < low || *value > high)
        failScenario(path, numberText(*value) + " is outside " + numberText(low) + " to " + numberText(high));
    return *value;
}

template <class I>
I integerAt(const JSONValue& json, const std::string& path, I low = std::numeric_limits<I>::min(),
            I high = std::numeric_limits<I>::max()) {
    auto value = decodeJSON<I>(json);
    if (!value) failScenario(path, "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    if (*value < low || *value > high)
        failScenario(path, std::to_string(*value) + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    return *value;
}

// Space ids use the whole unsigned 64-bit range; 0 means none.
SpaceId spaceIdAt(const JSONValue& json, const std::string& path) {
    // Decoded straight to 64 bits and not through numberAt: a double holds whole numbers exactly
    // only up to 2^53, so two large ids could otherwise turn into one.
    auto value = decodeJSON<std::uint64_t>(json);
    if (!value) failScenario(path, "expected a Space id, a whole number from 1 to 18446744073709551615");
    if (*value == 0) failScenario(path, "Space id 0 means none");
    return *value;
}

// The length must match exactly, so callers can index the result up to count - 1 without another
// test. Every element is held to the coordinate limit, on the negative side as well.
std::vector<double> numbersAt(const JSONValue& json, const std::string& path, std::size_t count) {
    const JSONArray& array = arrayAt(json, path);
    if (array.size() != count) failScenario(path, "expected " + std::to_string(count) + " numbers");
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(numberAt(array[i], indexPath(path, i), -largestCoordinate, largestCoordinate));
    return out;
}

// The array is [x, y, width, height]. The origin may be negative, as for a display left of the
// main one, but the size may not; a size of zero passes.
Rect frameAt(const JSONValue& json, const std::string& path) {
    auto n = numbersAt(json, path, 4);
    if (n[2] < 0 || n[3] < 0) failScenario(path, "negative size");
    return Rect{n[0], n[1], n[2], n[3]};
}

// [width, height], each zero or more. Unlike iconAt, it takes fractions, as these are points and
// not pixels.
Size sizeAt(const JSONValue& json, const std::string& path) {
    auto n = numbersAt(json, path, 2);
    if (n[0] < 0 || n[1] < 0) failScenario(path, "negative size");
    return Size{n[0], n[1]};
}

// An icon of one colour: {"size": [w, h], "color": "#RRGGBB" or "#RRGGBBAA"},
// at most 1024 pixels a side; stored premultiplied.
Image iconAt(const JSONValue& json, const std::string& path) {
    const JSONObject& object = objectAt(json, path);
    onlyKeys(object, path, {"size", "color"});
    const std::string sizePath = memberPath(path, "size");
    const JSONArray& size = arrayAt(required(object, "size", path), sizePath);
    if (size.size() != 2) failScenario(sizePath, "expected [width, height]");
    const int width = integerAt<int>(size[0], indexPath(sizePath, 0), 0, 1024);
    const int height = integerAt<int>(size[1], indexPath(sizePath, 1), 0, 1024);
    const std::string colorPath = memberPath(path, "color");
    const std::string text = stringAt(required(object, "color", path), colorPath);
    // This test has to come before channel is used. std::stoul throws its own exceptions on text
    // that is not a number, and decode catches only Failure. The length must be 7 or 9, so the
    // short form "#FFF" is refused.
    const bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                     std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (!hex) failScenario(colorPath, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    // Takes the index of the first of two hex digits: in "#FF800080", channel(3) reads "80" and
    // gives 128.
    const auto channel = [&](std::size_t at) { return static_cast<unsigned>(std::stoul(text.substr(at, 2), nullptr, 16)); };
    const unsigned alpha = text.size() == 9 ? channel(7) : 255;
    // Premultiplies with integer division, which rounds down. For "#FF800080" alpha is 128, red is
    // 255 * 128 / 255 = 128, green is 128 * 128 / 255 = 64 and blue is 0. With no alpha digits
    // alpha is 255 and the channels stay as written.
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(channel(1) * alpha / 255),
                                  static_cast<std::uint8_t>(channel(3) * alpha / 255),
                                  static_cast<std::uint8_t>(channel(5) * alpha / 255), static_cast<std::uint8_t>(alpha)};
    // Four bytes a pixel, so the 1024 limit on each side caps this at 4194304 bytes. A side of 0
    // gives an empty buffer, and the loop below does nothing.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = rgba[i % 4];
    return Image::rgba(width, height, std::move(bytes));
}

// Copies the values as raw JSON without judging them. The references among them are checked later
// by checkReferences, once the window's whole tree is known.
std::map<std::string, JSONValue> attributesAt(const JSONValue& json, const std::string& path) {
    const JSONObject& object = objectAt(json, path);
    return {object.begin(), object.end()};
}

// Attribute name to whether it can be set. Names are not compared with any list, but each value
// must be a boolean.
std::map<std::string, bool> settableAt(const JSONValue& json, const std::string& path) {
    std::map<std::string, bool> out;
    for (const auto& [name, value] : objectAt(json, path)) out[name] = boolAt(value, memberPath(path, name));
    return out;
}

// Reads one document. The fields at the end of the class gather ids and settings across sections,
// so a second document read with the same object would be checked against what the first one left
// there; decode makes a new one each time.
class Reader {
public:
    // The operations are used only to build faults_, which judges each fault record in readFaults.
    explicit Reader(const std::vector<FaultOperation>& operations) : faults_(operations) {}

    // Sections are read in the order written here, whatever their order in the document. Spaces
    // come before displays, displays before containers, both before apps, and apps before system
    // windows, because each of these checks itself against what the earlier ones stored. The
    // script goes after all of them, since its steps look at the displays, containers and Desktops
    // already read.
    Scenario read(const JSONValue& root) {
        const std::string path = "$";
        const JSONObject& top = objectAt(root, path);
        onlyKeys(top, path,
                 {"format", "os", "clock", "spaces", "displays", "apps", "trust", "preferences", "symbols", "bridge",
                  "faults", "knobs", "hotKeysTaken", "keyboard", "script", "containers", "systemWindows", "finder", "programDefaults", "host", "appearance",
                  "openedURLs", "menuBarBackground", "languageModel"});
        // The one required key. Everything else is optional and keeps the defaults of Scenario, so
        // {"format": 1} is a complete document, whose only application is the Finder added below.
        const JSONValue& format = required(top, "format", path);
        if (integerAt<std::int64_t>(format, memberPath(path, "format")) != 1)
            failScenario(memberPath(path, "format"), "only format 1 is known");

        Scenario scenario;
        if (auto* os = member(top, "os")) {
            scenario.state.os = readOS(*os, memberPath(path, "os"));
            // Read here because readOS returns just the three version numbers, while the build is
            // a separate field of the state.
            if (auto* build = member(objectAt(*os, memberPath(path, "os")), "build"))
                scenario.state.osBuild = stringAt(*build, memberPath(memberPath(path, "os"), "build"));
        }
        if (auto* appearance = member(top, "appearance"))
            scenario.state.appearance = readAppearance(*appearance, memberPath(path, "appearance"));
        if (auto* clock = member(top, "clock")) {
            scenario.state.clock = readClock(*clock, memberPath(path, "clock"));
            // Records whether the document itself set the wall time, which cannot be told
            // afterwards from clock.wall, since that has a value either way once a default stands
            // in it.
            scenario.wallGiven = member(objectAt(*clock, memberPath(path, "clock")), "wall") != nullptr;
        }
        // Must run before readDisplays, which needs separateSpaces to know whether displays after
        // the first may list Desktops.
        if (auto* spaces = member(top, "spaces")) readSpaces(*spaces, memberPath(path, "spaces"), scenario);
        if (auto* displays = member(top, "displays")) readDisplays(*displays, memberPath(path, "displays"), scenario);
        // After the displays, so that a container id that repeats a Desktop's is caught, and
        // before the apps, whose windows may name a container in "spaces".
        if (auto* containers = member(top, "containers"))
            readContainers(*containers, memberPath(path, "containers"), scenario);
        if (auto* apps = member(top, "apps")) readApps(*apps, memberPath(path, "apps"), scenario);
        // After the apps, because system windows and application windows draw on one set of window
        // numbers.
        if (auto* system = member(top, "systemWindows"))
            readSystemWindows(*system, memberPath(path, "systemWindows"), scenario);
        if (auto* background = member(top, "menuBarBackground"))
            scenario.state.menuBarBlurred = boolAt(*background, memberPath(path, "menuBarBackground"));
        if (auto* host = member(top, "host")) scenario.state.hostName = stringAt(*host, memberPath(path, "host"));
        if (auto* opened = member(top, "openedURLs")) {
            const std::string at = memberPath(path, "openedURLs");
            const JSONArray& urls = arrayAt(*opened, at);
            for (std::size_t i = 0; i < urls.size(); ++i)
                scenario.state.openedURLs.push_back(stringAt(urls[i], indexPath(at, i)));
        }
        const auto* finder = member(top, "finder");
        // An absent "finder" counts as true; only an explicit false leaves the Finder out. It runs
        // after readApps so that it can see a Finder the document lists itself and the pids
        // already in use.
        if (!finder || boolAt(*finder, memberPath(path, "finder"))) addDefaultFinder(scenario.state);
        if (auto* trust = member(top, "trust")) scenario.state.trust = readTrust(*trust, memberPath(path, "trust"));
        if (auto* preferences = member(top, "preferences"))
            readPreferences(*preferences, memberPath(path, "preferences"), scenario);
        if (auto* programDefaults = member(top, "programDefaults"))
            readProgramDefaults(*programDefaults, memberPath(path, "programDefaults"), scenario);
        if (auto* symbols = member(top, "symbols"))
            scenario.state.symbols = readSymbols(*symbols, memberPath(path, "symbols"));
        if (auto* bridge = member(top, "bridge"))
            scenario.state.bridge = readBridge(*bridge, memberPath(path, "bridge"));
        if (auto* taken = member(top, "hotKeysTaken"))
            scenario.state.hotKeysTaken = readHotKeysTaken(*taken, memberPath(path, "hotKeysTaken"));
        if (auto* keyboard = member(top, "keyboard"))
            readKeyboard(*keyboard, memberPath(path, "keyboard"), scenario.state.keyboard);
        if (auto* model = member(top, "languageModel"))
            scenario.state.languageModel = readLanguageModel(*model, memberPath(path, "languageModel"));
        // Fault records are checked by faults_ alone, so this section does not depend on the ones
        // before it.
        if (auto* faults = member(top, "faults")) readFaults(*faults, memberPath(path, "faults"), scenario);
        if (auto* script = member(top, "script")) readScript(*script, memberPath(path, "script"), scenario);
        // Stored only now, after the script, because the Dock setting can come from three places:
        // a listed display, the Dock's preference, or a display that a script step adds. It stays
        // empty if none of them states it.
        scenario.state.dockAutohide = dockAutohide_;
        if (auto* knobs = member(top, "knobs")) {
            // The knobs check their own keys and values and report a path below the one passed in,
            // so the error is thrown on as it is.
            auto applied = scenario.knobs.apply(*knobs, memberPath(path, "knobs"));
            if (!applied) failScenario(applied.error().path, applied.error().message);
        }
        return scenario;
    }

private:
    /// {availability, rules: [{contains, answer | raw | error: {kind, description}, latency}]}.
    LanguageModelState readLanguageModel(const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"availability", "rules"});
        // Both keys are optional: with neither, the model is returned exactly as
        // LanguageModelState starts.
        LanguageModelState model;
        if (auto* availability = member(object, "availability"))
            model.availability = stringAt(*availability, memberPath(path, "availability"));
        if (auto* rules = member(object, "rules")) {
            const std::string at = memberPath(path, "rules");
            const JSONArray& list = arrayAt(*rules, at);
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string rulePath = indexPath(at, i);
                const JSONObject& entry = objectAt(list[i], rulePath);
                onlyKeys(entry, rulePath, {"contains", "answer", "raw", "error", "latency"});
                LanguageModelRule rule;
                rule.contains = stringAt(required(entry, "contains", rulePath), memberPath(rulePath, "contains"));
                // Counts which of the three keys are present, whatever they hold. None gives 0 and
                // "answer" with "raw" gives 2, and both are refused, so a rule that gets past this
                // has exactly one outcome.
                const int answers = (member(entry, "answer") ? 1 : 0) + (member(entry, "raw") ? 1 : 0) +
                                    (member(entry, "error") ? 1 : 0);
                if (answers != 1) failScenario(rulePath, "expected one of \"answer\", \"raw\" and \"error\"");
                if (auto* answer = member(entry, "answer")) {
                    // Called only for its check that an answer is an object; the reference it
                    // returns is not needed.
                    objectAt(*answer, memberPath(rulePath, "answer"));
                    // The rule keeps the answer as JSON text, so the parsed object is encoded
                    // again. It is therefore not the document's own text: spacing, for one, need
                    // not survive.
                    rule.answerJSON = WireCoder::encode(*answer).value();
                }
                if (auto* raw = member(entry, "raw")) rule.raw = stringAt(*raw, memberPath(rulePath, "raw"));
                if (auto* error = member(entry, "error")) {
                    const std::string errorPath = memberPath(rulePath, "error");
                    const JSONObject& fields = objectAt(*error, errorPath);
                    onlyKeys(fields, errorPath, {"kind", "description"});
                    // The kind is required but not compared with a list here. The description
                    // stays empty unless the document gives one.
                    LMError thrown{stringAt(required(fields, "kind", errorPath), memberPath(errorPath, "kind")), ""};
                    if (auto* description = member(fields, "description"))
                        thrown.description = stringAt(*description, memberPath(errorPath, "description"));
                    rule.error = std::move(thrown);
                }
                if (auto* latency = member(entry, "latency"))
                    rule.latency = numberAt(*latency, memberPath(rulePath, "latency"), 0, longestLatency);
                // Rules keep the document's order.
                model.rules.push_back(std::move(rule));
            }
        }
        return model;
    }

    /// "light" or "dark", or an object of the appearance's flags and its
    /// accent colour ([red, green, blue], sRGB from 0 to 1).
    Appearance readAppearance(const JSONValue& json, const std::string& path) {
        // Starts from the defaults, and each form below changes only what it names: the text form
        // sets just dark, and the object form leaves a flag alone when its key is absent.
        Appearance appearance;
        if (const std::string* name = json.asString()) {
            if (*name != "light" && *name != "dark")
                failScenario(path, "expected \"light\" or \"dark\", found \"" + *name + "\"");
            // The name is known to be one of the two by now, so anything but "dark" means light.
            appearance.dark = *name == "dark";
            return appearance;
        }
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"dark", "reduceMotion", "reduceTransparency", "increaseContrast", "accent"});
        // Writes through the reference only when the key is present, so that an absent flag keeps
        // its default and does not become false.
        const auto flag = [&](const char* key, bool& into) {
            if (auto* value = member(object, key)) into = boolAt(*value, memberPath(path, key));
        };
        flag("dark", appearance.dark);
        flag("reduceMotion", appearance.reduceMotion);
        flag("reduceTransparency", appearance.reduceTransparency);
        flag("increaseContrast", appearance.increaseContrast);
        if (auto* accent = member(object, "accent")) {
            const std::string at = memberPath(path, "accent");
            const JSONArray& parts = arrayAt(*accent, at);
            if (parts.size() != 3) failScenario(at, "expected [red, green, blue]");
            // The document gives three parts and the fourth is fixed at 1. A part outside 0 to 1,
            // such as 255 from an 8-bit colour, is refused and not scaled.
            appearance.accent = SRGBColor{numberAt(parts[0], indexPath(at, 0), 0, 1),
                                          numberAt(parts[1], indexPath(at, 1), 0, 1),
                                          numberAt(parts[2], indexPath(at, 2), 0, 1), 1};
        }
        return appearance;
    }

    OSVersion readOS(const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        // "build" is listed although it is not read here, as read takes it from the same object;
        // without it in the list, a document that gives a build would fail.
        onlyKeys(object, path, {"major", "minor", "patch", "build"});
        // Minor and patch start at 0, so {"major": 14} means 14.0.0.
        OSVersion os{integerAt<int>(required(object, "major", path), memberPath(path, "major"), 10, 99), 0, 0};
        if (auto* minor = member(object, "minor")) os.minor = integerAt<int>(*minor, memberPath(path, "minor"), 0, 99);
        if (auto* patch = member(object, "patch")) os.patch = integerAt<int>(*patch, memberPath(path, "patch"), 0, 99);
        return os;
    }

    // Each key is optional and leaves its default in the clock when absent. Time zone and locale
    // are taken as plain text, with no check that such a zone or locale exists.
    ClockState readClock(const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"uptime", "wall", "timeZone", "locale"});
        ClockState clock;
        if (auto* uptime = member(object, "uptime"))
            clock.uptime = numberAt(*uptime, memberPath(path, "uptime"), 0, latestUptime);
        if (auto* wall = member(object, "wall")) {
            const std::string at = memberPath(path, "wall");
            // stringAt refuses a value that is no string with its own message; the error below is
            // for text that is not a date.
            auto date = WireCoder::parseDate(stringAt(*wall, at));
            if (!date) failScenario(at, "expected a date such as \"2024-05-01T12:30:00Z\"");
            clock.wall = *date;
        }
        if (auto* zone = member(object, "timeZone")) clock.timeZone = stringAt(*zone, memberPath(path, "timeZone"));
        if (auto* locale = member(object, "locale")) clock.locale = stringAt(*locale, memberPath(path, "locale"));
        return clock;
    }

    // Adds the displays in document order, which matters later: a window without "spaces" goes to
    // the current Desktop of the first one.
    void readDisplays(const JSONValue& json, const std::string& path, Scenario& scenario) {
        const JSONArray& array = arrayAt(json, path);
        std::set<std::uint32_t> ids;
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string at = indexPath(path, i);
            // Displays that share Spaces share the first one's.
            DisplayState display = readDisplay(array[i], at, !scenario.state.separateSpaces && i > 0);
            // insert reports whether the id was new. The test covers the displays of this list;
            // the path points at the second use, not the first.
            if (!ids.insert(display.id).second) failScenario(memberPath(at, "id"), "display id used twice");
            for (std::size_t d = 0; d < display.desktops.size(); ++d) {
                // Desktop ids must differ across all displays, not just within one. The ids stay
                // in desktops_ after this method, where readContainers, readWindow and
                // readDisplayChange look them up.
                if (!desktops_.insert(display.desktops[d].id).second)
                    failScenario(indexPath(memberPath(at, "desktops"), d), "Desktop " + std::to_string(display.desktops[d].id) +
                                                                       " is listed twice");
            }
            scenario.state.displays.push_back(std::move(display));
        }
    }

    // Serves both the displays of the document and the ones a script step adds. It checks a
    // display only against itself; that ids are not used twice is left to the caller, which knows
    // the others.
    DisplayState readDisplay(const JSONValue& json, const std::string& path, bool sharesSpaces) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path,
                 {"uuid", "id", "frame", "menuBar", "dock", "scale", "fps", "name", "desktops", "current",
                  "polarityQuirk"});
        DisplayState display;
        display.id = integerAt<std::uint32_t>(required(object, "id", path), memberPath(path, "id"));
        // Read before the menu bar, whose upper limit is the height of this frame.
        display.frame = frameAt(required(object, "frame", path), memberPath(path, "frame"));
        if (auto* uuid = member(object, "uuid")) display.uuid = stringAt(*uuid, memberPath(path, "uuid"));
        // The default name is built from the id and then replaced if the document has one: id 3
        // without a name is "Display 3".
        display.name = "Display " + std::to_string(display.id);
        if (auto* name = member(object, "name")) display.name = stringAt(*name, memberPath(path, "name"));
        // On a frame 900 points high, a menu bar of 900 passes and one of 901 is refused.
        if (auto* menuBar = member(object, "menuBar"))
            display.menuBar = numberAt(*menuBar, memberPath(path, "menuBar"), 0, display.frame.size.height);
        if (auto* dock = member(object, "dock")) display.dock = readDock(*dock, memberPath(path, "dock"));
        if (auto* scale = member(object, "scale")) display.scale = numberAt(*scale, memberPath(path, "scale"), 0.5, 8);
        if (auto* fps = member(object, "fps")) display.fps = numberAt(*fps, memberPath(path, "fps"), 1, 1000);
        if (auto* quirk = member(object, "polarityQuirk"))
            display.polarityQuirk = boolAt(*quirk, memberPath(path, "polarityQuirk"));

        // A display that shares Spaces is returned without Desktops of its own. Giving it
        // "desktops" or "current" is an error and not ignored, as the values would have no effect.
        if (sharesSpaces) {
            if (member(object, "desktops") || member(object, "current"))
                failScenario(path, "with spansDisplays only the first display lists Desktops");
            return display;
        }
        const std::string desktopsPath = memberPath(path, "desktops");
        const JSONArray& desktops = arrayAt(required(object, "desktops", path), desktopsPath);
        // Also guards the front() below, which has no defined result on an empty vector.
        if (desktops.empty()) failScenario(desktopsPath, "a display has at least one Desktop");
        for (std::size_t i = 0; i < desktops.size(); ++i)
            display.desktops.push_back(readDesktop(desktops[i], indexPath(desktopsPath, i)));
        // The first listed Desktop is the current one unless "current" says otherwise.
        display.current = display.desktops.front().id;
        if (auto* current = member(object, "current")) {
            const std::string at = memberPath(path, "current");
            display.current = spaceIdAt(*current, at);
            // "current" must be one of this display's own Desktops; one that belongs to another
            // display is refused as well. With desktops [1, 2], a current of 2 passes and 5 fails.
            bool listed = false;
            for (const auto& desktop : display.desktops) listed = listed || desktop.id == display.current;
            if (!listed) failScenario(at, "Desktop " + std::to_string(display.current) + " is not in this display's desktops");
        }
        return display;
    }

    DockState readDock(const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"edge", "size", "autohide"});
        // Edge and size end up in the returned state. Autohide does not, because it is one setting
        // for the whole scenario.
        DockState dock;
        if (auto* edge = member(object, "edge")) {
            const std::string at = memberPath(path, "edge");
            dock.edge = stringAt(*edge, at);
            if (dock.edge != "bottom" && dock.edge != "left" && dock.edge != "right")
                failScenario(at, "expected \"bottom\", \"left\" or \"right\"");
        }
        if (auto* size = member(object, "size")) dock.size = numberAt(*size, memberPath(path, "size"), 0, 1000);
        // Handed to the shared check, with its path, so that two displays that disagree are caught
        // even though neither display stores the value.
        if (auto* autohide = member(object, "autohide"))
            readDockAutohide(boolAt(*autohide, memberPath(path, "autohide")), memberPath(path, "autohide"));
        return dock;
    }

    DesktopState readDesktop(const JSONValue& json, const std::string& path) {
        // A Desktop the scenario gives no uuid has one, as on a Mac and as the
        // World gives the Desktops it adds; "uuid": "" writes the rare uuidless one.
        if (!json.asObject()) {
            // The short form: a bare 7 is the user Desktop 7 with uuid "MC-7". A value that is
            // neither a number nor an object also lands here and fails with the message about
            // Space ids.
            const SpaceId id = spaceIdAt(json, path);
            return DesktopState{id, SpaceType::user, "MC-" + std::to_string(id)};
        }
        const JSONObject& object = *json.asObject();
        onlyKeys(object, path, {"id", "type", "uuid"});
        DesktopState desktop{spaceIdAt(required(object, "id", path), memberPath(path, "id")), SpaceType::user, {}};
        if (auto* type = member(object, "type")) {
            const std::string at = memberPath(path, "type");
            // The type can be a name or a raw number. A name must be one of three, while a number
            // that matches none of them is accepted as unknown, so only the numeric form can
            // describe a type without a name.
            if (const std::string* text = type->asString()) {
                if (*text == "user") {
                    desktop.type = SpaceType::user;
                } else if (*text == "fullScreen") {
                    desktop.type = SpaceType::fullScreen;
                } else if (*text == "system") {
                    desktop.type = SpaceType::system;
                } else {
                    failScenario(at, "expected \"user\", \"fullScreen\", \"system\" or a raw type number");
                }
            } else {
                const auto raw = decodeJSON<std::int32_t>(*type);
                if (!raw) failScenario(at, "expected \"user\", \"fullScreen\", \"system\" or a raw type number");
                // 0, 4 and 2 become the same types as the names "user", "fullScreen" and "system".
                // Any other number, say 7, becomes unknown.
                desktop.type = *raw == 0   ? SpaceType::user
                               : *raw == 4 ? SpaceType::fullScreen
                               : *raw == 2 ? SpaceType::system
                                           : SpaceType::unknown;
                // The raw number is kept only for an unknown type, where nothing else would tell 7
                // from 9; the known types already say it all.
                if (desktop.type == SpaceType::unknown) desktop.unknownType = *raw;
            }
        }
        if (auto* uuid = member(object, "uuid")) desktop.uuid = stringAt(*uuid, memberPath(path, "uuid"));
        else desktop.uuid = "MC-" + std::to_string(desktop.id);
        return desktop;
    }

    // Works in two passes. The first reads the apps and gathers the pids the document gives; the
    // second hands out the missing ones. Doing it in one pass could give an early app a pid that a
    // later app claims for itself.
    void readApps(const JSONValue& json, const std::string& path, Scenario& scenario) {
        const JSONArray& array = arrayAt(json, path);
        std::set<Pid> pids;
        // Window numbers must differ across all applications, so this set lives outside the loop.
        // Element ids need to differ only within one application, so theirs is made anew for each.
        std::set<WindowNumber> windows;
        std::vector<bool> given;
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string at = indexPath(path, i);
            AppState app = readApp(array[i], at, scenario.state);
            // 0 marks a pid left out: the document cannot give it, because readApp demands at
            // least 1. The flags run parallel to state.apps, which this method fills from its
            // start, so the index i means the same app in both.
            given.push_back(app.pid != 0);
            if (app.pid != 0 && !pids.insert(app.pid).second) failScenario(memberPath(at, "pid"), "pid used twice");
            std::set<std::uint64_t> elements;
            for (std::size_t w = 0; w < app.windows.size(); ++w) {
                if (!windows.insert(app.windows[w].id).second)
                    failScenario(memberPath(indexPath(memberPath(at, "windows"), w), "id"), "window number used twice");
                // An element of 0 means none was given, as readWindow accepts 1 and up, so any
                // number of windows may have it.
                if (app.windows[w].element && !elements.insert(app.windows[w].element).second)
                    failScenario(memberPath(indexPath(memberPath(at, "windows"), w), "element"),
                         "element id used twice in one application");
            }
            scenario.state.apps.push_back(std::move(app));
        }
        // Pids left out are handed out in order, past those given.
        Pid next = Scenario::firstAppPid;
        // If three apps are listed and only the second gives a pid, equal to firstAppPid, the
        // first gets firstAppPid + 1 and the third firstAppPid + 2.
        for (std::size_t i = 0; i < scenario.state.apps.size(); ++i) {
            if (given[i]) continue;
            while (pids.count(next)) ++next;
            // Put into the set as well, so the next search moves past it.
            scenario.state.apps[i].pid = next;
            pids.insert(next);
        }
    }

    // The Finder runs on every Mac: last among the applications, frontmost
    // only when no other regular one is, with no window Accessibility lists.
    static void addDefaultFinder(WorldState& state) {
        constexpr const char* finderBundle = "com.apple.finder";
        // Whatever app the document lists under this bundle identifier counts as the Finder, with
        // the name and windows it was given, and no second one is added.
        for (const auto& app : state.apps)
            if (app.bundle == finderBundle) return;
        std::set<Pid> pids;
        // Gathered again from the apps, which all have their final pids by now; the set in
        // readApps was local to it and is gone.
        for (const auto& app : state.apps) pids.insert(app.pid);
        // The lowest free pid from firstAppPid up, the same rule as for listed apps without one.
        Pid pid = Scenario::firstAppPid;
        while (pids.count(pid)) ++pid;
        AppState finder;
        finder.pid = pid;
        finder.bundle = finderBundle;
        finder.name = "Finder";
        state.apps.push_back(std::move(finder));
    }

    // Used for the listed apps and for the "launch" step. A pid left out is not filled in here:
    // readApps does that for the apps it reads. The state is needed only for the windows, whose
    // Spaces are checked against it.
    AppState readApp(const JSONValue& json, const std::string& path, const WorldState& state) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path,
                 {"pid", "bundle", "name", "policy", "hidden", "latency", "attributeLatency", "hung", "asksToSave",
                  "behaviour", "windows", "icon", "bundleURL", "categoryType"});
        AppState app;
        if (auto* pid = member(object, "pid"))
            app.pid = integerAt<Pid>(*pid, memberPath(path, "pid"), 1, std::numeric_limits<Pid>::max());
        if (auto* bundle = member(object, "bundle")) app.bundle = stringAt(*bundle, memberPath(path, "bundle"));
        // The name falls back to the bundle identifier, and to empty text when there is none
        // either; a given "name" replaces both.
        app.name = app.bundle.value_or("");
        if (auto* name = member(object, "name")) app.name = stringAt(*name, memberPath(path, "name"));
        // Without a policy, the app keeps the one AppState starts with. Text other than the three
        // names is an error and does not fall back to that default.
        if (auto* policy = member(object, "policy")) {
            const std::string at = memberPath(path, "policy");
            const std::string text = stringAt(*policy, at);
            if (text == "regular") {
                app.policy = ActivationPolicy::regular;
            } else if (text == "accessory") {
                app.policy = ActivationPolicy::accessory;
            } else if (text == "prohibited") {
                app.policy = ActivationPolicy::prohibited;
            } else {
                failScenario(at, "expected \"regular\", \"accessory\" or \"prohibited\"");
            }
        }
        if (auto* hidden = member(object, "hidden")) app.hidden = boolAt(*hidden, memberPath(path, "hidden"));
        if (auto* latency = member(object, "latency"))
            app.latency = numberAt(*latency, memberPath(path, "latency"), 0, longestLatency);
        // One delay for each attribute name. The names are free text and are not checked, so a
        // misspelt attribute is stored under the misspelt name.
        if (auto* perAttribute = member(object, "attributeLatency")) {
            const std::string at = memberPath(path, "attributeLatency");
            for (const auto& [attribute, seconds] : objectAt(*perAttribute, at))
                app.attributeLatency[attribute] = numberAt(seconds, memberPath(at, attribute), 0, longestLatency);
        }
        if (auto* hung = member(object, "hung")) app.hung = boolAt(*hung, memberPath(path, "hung"));
        if (auto* asks = member(object, "asksToSave")) app.asksToSave = boolAt(*asks, memberPath(path, "asksToSave"));
        if (auto* icon = member(object, "icon")) {
            // Together with the value, the flag tells three cases apart: no key leaves it false, a
            // null sets it with no icon, meaning the document says there is none, and an object
            // sets it with an image.
            app.iconGiven = true;
            if (!icon->isNull()) app.icon = iconAt(*icon, memberPath(path, "icon"));
        }
        if (auto* url = member(object, "bundleURL")) {
            // The same three cases as for the icon: not stated, stated as none with null, or a
            // URL.
            app.bundleURLGiven = true;
            if (!url->isNull()) app.bundleURL = stringAt(*url, memberPath(path, "bundleURL"));
        }
        if (auto* category = member(object, "categoryType"))
            app.categoryType = stringAt(*category, memberPath(path, "categoryType"));
        if (auto* behaviour = member(object, "behaviour")) {
            const std::string at = memberPath(path, "behaviour");
            // The object is kept as raw JSON. The parse on the next line serves only as a check,
            // its result dropped, so that a mistake shows up at load with its path and not when
            // the behaviour is first used.
            app.behaviour = objectAt(*behaviour, at);
            if (auto read = AppBehaviour::read(app.behaviour, at); !read) failScenario(read.error().path, read.error().message);
        }
        if (auto* windows = member(object, "windows")) {
            const std::string at = memberPath(path, "windows");
            const JSONArray& array = arrayAt(*windows, at);
            for (std::size_t i = 0; i < array.size(); ++i)
                app.windows.push_back(readWindow(array[i], indexPath(at, i), state));
        }
        return app;
    }

    // Reads a window of a listed app or of one that a script step launches. Displays and
    // containers must already be in the state, since the window's Spaces are checked against them
    // or taken from them.
    WindowState readWindow(const JSONValue& json, const std::string& path, const WorldState& state) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path,
                 {"id", "element", "title", "role", "subrole", "frame", "min", "max", "spaces", "layer", "alpha",
                  "cornerRadius", "minimized", "modal", "vended", "attributes", "settable", "children", "web"});
        WindowState window;
        // Starts at 1, which leaves 0 free to mean "no window number" in the script steps that may
        // leave one out.
        window.id = integerAt<WindowNumber>(required(object, "id", path), memberPath(path, "id"), 1);
        window.frame = frameAt(required(object, "frame", path), memberPath(path, "frame"));
        if (auto* element = member(object, "element"))
            window.element = integerAt<std::uint64_t>(*element, memberPath(path, "element"), 1);
        if (auto* title = member(object, "title")) window.title = stringAt(*title, memberPath(path, "title"));
        if (auto* role = member(object, "role")) window.role = stringAt(*role, memberPath(path, "role"));
        if (auto* subrole = member(object, "subrole")) window.subrole = stringAt(*subrole, memberPath(path, "subrole"));
        if (auto* min = member(object, "min")) window.min = sizeAt(*min, memberPath(path, "min"));
        if (auto* max = member(object, "max")) window.max = sizeAt(*max, memberPath(path, "max"));
        // Compared only when both are given, and each dimension by itself: min [200, 100] with max
        // [300, 50] fails on the height alone. Equal sizes pass and describe a window of fixed
        // size.
        if (window.min && window.max &&
            (window.min->width > window.max->width || window.min->height > window.max->height))
            failScenario(memberPath(path, "min"), "the minimum size is above the maximum");
        // Three cases: a list is taken as written, and an empty one puts the window on no Space;
        // no key puts it on the first display's current Desktop; with no displays either, it has
        // no Spaces.
        if (auto* spaces = member(object, "spaces")) {
            const std::string at = memberPath(path, "spaces");
            const JSONArray& array = arrayAt(*spaces, at);
            for (std::size_t i = 0; i < array.size(); ++i) {
                SpaceId id = spaceIdAt(array[i], indexPath(at, i));
                // A window may be on a Desktop of any display or in a container. desktops_ also
                // holds the Desktops of displays added by script steps read so far, so an app
                // launched by a later step can have windows there.
                if (!desktops_.count(id) && !state.containers.count(id))
                    failScenario(indexPath(at, i), "no display has Desktop " + std::to_string(id));
                window.spaces.push_back(id);
            }
        } else if (!state.displays.empty()) {
            window.spaces.push_back(state.displays.front().current);
        }
        if (auto* layer = member(object, "layer")) window.layer = integerAt<std::int32_t>(*layer, memberPath(path, "layer"));
        if (auto* alpha = member(object, "alpha")) window.alpha = numberAt(*alpha, memberPath(path, "alpha"), 0, 1);
        if (auto* radius = member(object, "cornerRadius"))
            window.cornerRadius = numberAt(*radius, memberPath(path, "cornerRadius"), 0, 1000);
        if (auto* minimized = member(object, "minimized"))
            window.minimized = boolAt(*minimized, memberPath(path, "minimized"));
        if (auto* modal = member(object, "modal")) window.modal = boolAt(*modal, memberPath(path, "modal"));
        if (auto* vended = member(object, "vended")) window.vended = boolAt(*vended, memberPath(path, "vended"));
        // Copied as raw JSON. A value that refers to another element by its position is looked up
        // only in checkReferences below.
        if (auto* attributes = member(object, "attributes"))
            window.attributes = attributesAt(*attributes, memberPath(path, "attributes"));
        if (auto* settable = member(object, "settable"))
            window.settable = settableAt(*settable, memberPath(path, "settable"));
        if (auto* children = member(object, "children"))
            window.children = readChildren(*children, memberPath(path, "children"));
        // Has to come after "children" is read, because that line assigns the whole list and would
        // drop what was added here.
        if (auto* web = member(object, "web")) addWebContent(window, *web, memberPath(path, "web"));
        // Comes last, when the tree is complete: a reference may lead to any element in it, among
        // them the ones "web" has just added.
        checkReferences(window, path);
        return window;
    }

    // A browser's tree after the window's own children: the address field,
    // the tab buttons and the page's web area.
    void addWebContent(WindowState& window, const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"url", "addressField", "tabs"});
        // All three keys are optional; what is left out stays as BrowserWindowSetup starts, and
        // browserWindow decides what tree comes of it.
        BrowserWindowSetup setup;
        if (auto* url = member(object, "url")) setup.pageURL = stringAt(*url, memberPath(path, "url"));
        if (auto* field = member(object, "addressField"))
            setup.addressText = stringAt(*field, memberPath(path, "addressField"));
        if (auto* tabs = member(object, "tabs")) {
            const std::string at = memberPath(path, "tabs");
            const JSONArray& array = arrayAt(*tabs, at);
            for (std::size_t i = 0; i < array.size(); ++i) setup.tabTitles.push_back(stringAt(array[i], indexPath(at, i)));
        }
        // Added at the end, so the positions of the window's own children do not change and index
        // paths to them still lead to the same elements.
        for (ElementState& child : browserWindow(setup).children) window.children.push_back(std::move(child));
    }

    // Every element path in the window's tree must lead to the window or one of its elements.
    void checkReferences(const WindowState& window, const std::string& path) {
        // Follows the child indices from the window's top-level children; an index past the end at
        // some level is reported at the place of the reference, not of its target.
        const auto check = [&](const std::vector<std::size_t>& reference, const std::string& at) {
            if (!elementAt(window.children, reference)) failScenario(at, "the path leads to no element of the window");
        };
        const auto checkAttributes = [&](const std::map<std::string, JSONValue>& attributes, const std::string& at) {
            // childPath gives a result only for a value that is a reference, so strings, numbers
            // and other plain values pass without a check.
            for (const auto& [name, value] : attributes)
                if (auto reference = childPath(value)) check(*reference, memberPath(memberPath(at, "attributes"), name));
        };
        checkAttributes(window.attributes, path);
        // Without recursion: a scenario's tree may be deep.
        std::vector<std::pair<const ElementState*, std::string>> pending;
        // The list holds pointers into the window, which stay good because the window is const
        // here and its vectors are not changed during the walk.
        for (std::size_t i = 0; i < window.children.size(); ++i)
            pending.emplace_back(&window.children[i], indexPath(memberPath(path, "children"), i));
        while (!pending.empty()) {
            // The entry is moved out before pop_back destroys it. Taking from the back makes the
            // walk depth first and from the last child, so with several bad references the one
            // reported need not be the first in the document.
            auto [element, at] = std::move(pending.back());
            pending.pop_back();
            // An entry that is itself a reference holds nothing but the path, so there are no
            // attributes or children to go on to.
            if (element->reference) {
                check(*element->reference, at);
                continue;
            }
            checkAttributes(element->attributes, at);
            for (std::size_t i = 0; i < element->children.size(); ++i)
                pending.emplace_back(&element->children[i], indexPath(memberPath(at, "children"), i));
        }
    }

    // Reads a list in which each entry is either an element or a reference to one elsewhere in the
    // window. Both kinds take up a position, so index paths count references too. Targets are not
    // looked up here, since the tree is not complete yet.
    std::vector<ElementState> readChildren(const JSONValue& json, const std::string& path) {
        const JSONArray& array = arrayAt(json, path);
        std::vector<ElementState> children;
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string at = indexPath(path, i);
            const JSONObject& object = objectAt(array[i], at);
            // Tested before onlyKeys, which does not know "$child". Once the key is there the
            // entry must be a reference and nothing else: a "role" beside it is an error and does
            // not make it an element.
            if (member(object, "$child")) {
                auto reference = childPath(array[i]);
                if (!reference) failScenario(at, "a reference is {\"$child\": [index, ...]} alone");
                ElementState entry;
                entry.reference = std::move(*reference);
                children.push_back(std::move(entry));
                continue;
            }
            onlyKeys(object, at, {"role", "subrole", "title", "attributes", "settable", "actions", "children"});
            ElementState child;
            child.role = stringAt(required(object, "role", at), memberPath(at, "role"));
            if (auto* subrole = member(object, "subrole")) child.subrole = stringAt(*subrole, memberPath(at, "subrole"));
            if (auto* title = member(object, "title")) child.title = stringAt(*title, memberPath(at, "title"));
            if (auto* attributes = member(object, "attributes"))
                child.attributes = attributesAt(*attributes, memberPath(at, "attributes"));
            if (auto* settable = member(object, "settable"))
                child.settable = settableAt(*settable, memberPath(at, "settable"));
            if (auto* actions = member(object, "actions")) {
                const std::string actionsPath = memberPath(at, "actions");
                const JSONArray& names = arrayAt(*actions, actionsPath);
                // Makes the list exist even when the document's array is empty, so "actions": []
                // says the element has no actions, while no key leaves the question open.
                child.actions.emplace();
                for (std::size_t n = 0; n < names.size(); ++n)
                    child.actions->push_back(stringAt(names[n], indexPath(actionsPath, n)));
            }
            // Recurses for nested children, each level adding its own "children" and index to the
            // path.
            if (auto* nested = member(object, "children")) child.children = readChildren(*nested, memberPath(at, "children"));
            children.push_back(std::move(child));
        }
        return children;
    }

    // Gives the set of key code and modifier pairs that count as taken; a chord listed twice is
    // simply stored once.
    std::set<std::pair<std::uint32_t, std::uint32_t>> readHotKeysTaken(const JSONValue& json, const std::string& path) {
        std::set<std::pair<std::uint32_t, std::uint32_t>> taken;
        const JSONArray& array = arrayAt(json, path);
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string at = indexPath(path, i);
            const JSONArray& chord = arrayAt(array[i], at);
            if (chord.size() != 2) failScenario(at, "expected [keyCode, carbonModifiers]");
            // The key code is limited to 0 to 127 and the modifiers to the low 16 bits, the same
            // limits as in the "press" step. Both must be written as numbers.
            taken.emplace(integerAt<std::uint32_t>(chord[0], indexPath(at, 0), 0, 127),
                          integerAt<std::uint32_t>(chord[1], indexPath(at, 1), 0, 0xFFFF));
        }
        return taken;
    }

    // Fills the keyboard it is given in place, so layouts already in it stay unless the document
    // names one of the same name. Layouts are read before "layout", which has to name one of them.
    void readKeyboard(const JSONValue& json, const std::string& path, KeyboardState& keyboard) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"layout", "layouts", "secureInput"});
        if (auto* layouts = member(object, "layouts")) {
            const std::string at = memberPath(path, "layouts");
            for (const auto& [name, layout] : objectAt(*layouts, at)) {
                if (name.empty()) failScenario(at, "a layout has a name");
                keyboard.layouts[name] = readLayout(layout, memberPath(at, name));
            }
        }
        if (auto* layout = member(object, "layout")) {
            const std::string at = memberPath(path, "layout");
            keyboard.layout = stringAt(*layout, at);
            // The name is looked up among all layouts, those the document has just added included.
            // An empty name passes without a lookup.
            if (!keyboard.layout.empty() && !keyboard.layouts.count(keyboard.layout))
                failScenario(at, "no layout named " + quotedText(keyboard.layout));
        }
        if (auto* secure = member(object, "secureInput"))
            keyboard.secureInput = boolAt(*secure, memberPath(path, "secureInput"));
    }

    // {"dataLength": n or null, "keys": {"<code>": {"<modifier state>": "text"}}}
    LayoutState readLayout(const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"dataLength", "keys"});
        LayoutState layout;
        // Absent and null both leave the length unset, which is not the same as a length of 0. The
        // upper limit is 1 << 24, or 16777216.
        if (auto* length = member(object, "dataLength"); length && !length->isNull())
            layout.dataLength = integerAt<std::size_t>(*length, memberPath(path, "dataLength"), 0, 1 << 24);
        if (auto* keys = member(object, "keys")) {
            const std::string at = memberPath(path, "keys");
            for (const auto& [codeText, states] : objectAt(*keys, at)) {
                const std::string codeAt = memberPath(at, codeText);
                // JSON keys are text, so the key code and the modifier state arrive as strings
                // such as "12" and are parsed here.
                const auto code = wholeNumber(codeText, codeAt, 127);
                // Creates the entry if it is not there yet, so a key code with an empty object is
                // still listed in the layout, with no texts. The reference then takes the text of
                // each modifier state.
                auto& texts = layout.keys[static_cast<std::uint16_t>(code)];
                for (const auto& [stateText, text] : objectAt(states, codeAt)) {
                    const std::string stateAt = memberPath(codeAt, stateText);
                    const auto state = wholeNumber(stateText, stateAt, 255);
                    // Text that does not convert and text that is too long share one error. The
                    // limit counts UTF-16 units, so a character outside the basic plane, such as
                    // an emoji, uses two of the 255. Empty text is allowed.
                    auto characters = utf16FromUTF8(stringAt(text, stateAt));
                    if (!characters || characters->size() > 255) failScenario(stateAt, "expected at most 255 characters");
                    texts[static_cast<std::uint32_t>(state)] = std::move(*characters);
                }
            }
        }
        return layout;
    }

    // Accepts decimal digits and nothing else. from_chars takes no leading blank or sign and stops
    // at the first other character, so "12a" ends before the end of the text and fails, as do
    // "-1", "" and a number too big for 32 bits. With high 255, "255" passes and "256" does not.
    static std::uint32_t wholeNumber(const std::string& text, const std::string& path, std::uint32_t high) {
        std::uint32_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > high)
            failScenario(path, "expected a whole number from 0 to " + std::to_string(high));
        return value;
    }

    TrustState readTrust(const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"accessibility", "screenCapture", "inputMonitoring"});
        TrustState trust;
        // One list of bundle identifiers for each permission. An absent list leaves the set as
        // TrustState starts it, and repeated entries merge.
        const auto bundles = [&](std::string_view key, std::set<std::string>& out) {
            auto* list = member(object, key);
            if (!list) return;
            const std::string at = memberPath(path, key);
            const JSONArray& array = arrayAt(*list, at);
            for (std::size_t i = 0; i < array.size(); ++i) out.insert(stringAt(array[i], indexPath(at, i)));
        };
        bundles("accessibility", trust.accessibility);
        bundles("screenCapture", trust.screenCapture);
        bundles("inputMonitoring", trust.inputMonitoring);
        return trust;
    }

    // Reads {domain: {key: value}}. Each domain is stored even when its object is empty.
    // plistFromJSON decides which values are possible, so a null is an error here.
    void readPreferences(const JSONValue& json, const std::string& path, Scenario& scenario) {
        for (const auto& [domain, keys] : objectAt(json, path)) {
            const std::string at = memberPath(path, domain);
            if (domain.empty()) failScenario(at, "a domain has a name");
            PlistDictionary values;
            for (const auto& [key, value] : objectAt(keys, at)) {
                // The Dock's own autohide key is the same setting as "autohide" under a display's
                // dock. It goes to the shared check and is left out of the stored domain, so it
                // lives in one place only. It must be a boolean; the Dock's other keys are stored
                // as usual.
                if (domain == "com.apple.dock" && key == "autohide") {
                    readDockAutohide(boolAt(value, memberPath(at, key)), memberPath(at, key));
                    continue;
                }
                auto plist = plistFromJSON(value, memberPath(at, key));
                // The error already holds the full path of the nested value that failed, so it
                // must not be replaced by the path of the key.
                if (!plist) failScenario(plist.error().path, plist.error().message);
                values.emplace(key, std::move(*plist));
            }
            scenario.state.preferences.emplace(domain, std::move(values));
        }
    }

    // Like readPreferences, with two differences: the result goes into the scenario itself and not
    // into its state, and no key gets special treatment, the Dock's autohide included.
    void readProgramDefaults(const JSONValue& json, const std::string& path, Scenario& scenario) {
        for (const auto& [domain, keys] : objectAt(json, path)) {
            const std::string at = memberPath(path, domain);
            // The domain name has to do as the name of a file, so this check replaces the plain
            // test for an empty name in readPreferences.
            if (!DefaultsDomainName::isSafe(domain)) failScenario(at, "a domain name a file can have");
            PlistDictionary values;
            for (const auto& [key, value] : objectAt(keys, at)) {
                auto plist = plistFromJSON(value, memberPath(at, key));
                if (!plist) failScenario(plist.error().path, plist.error().message);
                values.emplace(key, std::move(*plist));
            }
            scenario.programDefaults.emplace(domain, std::move(values));
        }
    }

    // Reads each record field by field and then has faults_ judge it as a whole. "on" and "effect"
    // are required; without "match", "times", "after" or "during" the record keeps its defaults.
    void readFaults(const JSONValue& json, const std::string& path, Scenario& scenario) {
        const JSONArray& array = arrayAt(json, path);
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string at = indexPath(path, i);
            const JSONObject& object = objectAt(array[i], at);
            onlyKeys(object, at, {"on", "match", "effect", "times", "after", "during"});
            FaultRecord record;
            record.on = stringAt(required(object, "on", at), memberPath(at, "on"));
            const std::string effectAt = memberPath(at, "effect");
            // The effect is written as one text, which FaultEffect::parse takes apart; its message
            // becomes the error at this path.
            auto effect = FaultEffect::parse(stringAt(required(object, "effect", at), effectAt));
            if (!effect) failScenario(effectAt, effect.error());
            record.effect = std::move(*effect);
            if (auto* match = member(object, "match")) {
                const std::string matchAt = memberPath(at, "match");
                for (const auto& [key, value] : objectAt(*match, matchAt)) {
                    // Match values are kept as text, so 42 and "42" mean the same. Fractions,
                    // booleans and the like are refused, as they have no agreed spelling to
                    // compare.
                    if (auto text = value.asString()) {
                        record.match[key] = *text;
                    } else if (auto number = decodeJSON<std::int64_t>(value)) {
                        record.match[key] = std::to_string(*number);
                    } else {
                        failScenario(memberPath(matchAt, key), "expected a string or a whole number");
                    }
                }
            }
            if (auto* times = member(object, "times"))
                record.times = integerAt<std::uint64_t>(*times, memberPath(at, "times"), 1);
            if (auto* after = member(object, "after"))
                record.after = numberAt(*after, memberPath(at, "after"), 0, latestUptime);
            if (auto* during = member(object, "during")) {
                record.during = numberAt(*during, memberPath(at, "during"), 0, latestUptime);
                // numberAt takes both limits as allowed, so 0 has to be ruled out separately. A
                // very small value such as 0.001 passes.
                if (*record.during == 0) failScenario(memberPath(at, "during"), "a fault applies for more than 0 seconds");
            }
            // Runs last because the check may need several fields together. The problem is
            // reported at the record and not at a single key.
            if (auto problem = faults_.check(record)) failScenario(at, *problem);
            scenario.faults.push_back(std::move(record));
        }
    }

    // Reads the steps in document order and keeps that order; it neither sorts them by time nor
    // asks that the times rise. Each action lists its own keys, so a key that belongs to another
    // action is an error. A new action needs its own onlyKeys call in its branch.
    void readScript(const JSONValue& json, const std::string& path, Scenario& scenario) {
        const JSONArray& array = arrayAt(json, path);
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string at = indexPath(path, i);
            const JSONObject& object = objectAt(array[i], at);
            ScriptStep step;
            step.at = numberAt(required(object, "at", at), memberPath(at, "at"), 0, latestUptime);
            const std::string action = stringAt(required(object, "do", at), memberPath(at, "do"));
            // Takes the key as a parameter because window numbers also stand under "id" and "as".
            // The key is required, so for an optional one the branches test member first and call
            // this only if it is there.
            const auto window = [&](const char* key) {
                return integerAt<WindowNumber>(required(object, key, at), memberPath(at, key), 1);
            };
            const auto pid = [&] {
                return integerAt<Pid>(required(object, "app", at), memberPath(at, "app"), 1,
                                      std::numeric_limits<Pid>::max());
            };
            // Gives nothing for an absent key, but a key that is there must hold two numbers.
            // pointAt below is the counterpart for required points.
            const auto point = [&](const char* key) -> std::optional<Point> {
                const JSONValue* value = member(object, key);
                if (!value) return std::nullopt;
                auto n = numbersAt(*value, memberPath(at, key), 2);
                return Point{n[0], n[1]};
            };
            // An absent time counts as 0, so a step cannot tell "gap": 0 from no gap at all.
            const auto seconds = [&](const char* key) {
                const JSONValue* value = member(object, key);
                return value ? numberAt(*value, memberPath(at, key), 0, longestLatency) : 0.0;
            };
            const auto modifiers = [&] {
                const JSONValue* value = member(object, "modifiers");
                return value ? integerAt<std::uint32_t>(*value, memberPath(at, "modifiers"), 0, 0xFFFF) : 0u;
            };
            const auto pointAt = [](const JSONValue& value, const std::string& where) {
                auto n = numbersAt(value, where, 2);
                return Point{n[0], n[1]};
            };
            if (action == "self-move") {
                onlyKeys(object, at, {"at", "do", "window", "position", "size"});
                // Position and size are each optional, but a step with neither would change
                // nothing and is refused.
                SelfMove move{window("window"), point("position"), std::nullopt};
                if (auto* size = member(object, "size")) move.size = sizeAt(*size, memberPath(at, "size"));
                if (!move.position && !move.size) failScenario(at, "a self-move has a \"position\" or a \"size\"");
                step.action = move;
            } else if (action == "set") {
                onlyKeys(object, at, {"at", "do", "window", "title", "attribute", "value", "error", "for"});
                // Starts out as a change of AXTitle, so the short form {"title": "Draft"} only has
                // to fill in the title. The long form replaces the attribute name and gives either
                // a value or an error.
                SetAttribute set{window("window"), "AXTitle", {}, {}, {}, {}};
                const JSONValue* title = member(object, "title");
                const JSONValue* attribute = member(object, "attribute");
                const JSONValue* value = member(object, "value");
                const JSONValue* error = member(object, "error");
                const JSONValue* lasting = member(object, "for");
                if (title) {
                    if (attribute || value || error || lasting)
                        failScenario(at, "\"title\" stands alone: the attribute, its value, error and time are for other attributes");
                    set.title = stringAt(*title, memberPath(at, "title"));
                } else {
                    if (!attribute) failScenario(at, "a set needs \"title\" or \"attribute\"");
                    set.attribute = stringAt(*attribute, memberPath(at, "attribute"));
                    if (set.attribute.empty()) failScenario(memberPath(at, "attribute"), "an attribute is named");
                    // Compares two presence tests: both true or both false is an error, so exactly
                    // one of the keys has to be there.
                    if ((value != nullptr) == (error != nullptr)) failScenario(at, "a set of an attribute needs one of \"value\" or \"error\"");
                    if (lasting && !error) failScenario(memberPath(at, "for"), "only an error lasts for a time");
                    // Kept as raw JSON of any kind, null included, since a key with null still
                    // counts as present.
                    if (value) set.value = *value;
                    // An error is a code from -99999 to -1. Zero and positive numbers are refused,
                    // so a set cannot ask for an error that means success.
                    if (error)
                        set.error = integerAt<std::int32_t>(*error, memberPath(at, "error"), -99999, -1);
                    // Left unset without "for", so an error with no stated time differs from one
                    // that lasts 0 seconds.
                    if (lasting) set.seconds = numberAt(*lasting, memberPath(at, "for"), 0, latestUptime);
                }
                step.action = std::move(set);
            } else if (action == "close" || action == "stale-element") {
                // The two actions take the same keys and differ only in the type of step they
                // make.
                onlyKeys(object, at, {"at", "do", "window"});
                if (action == "close") step.action = CloseWindow{window("window")};
                else step.action = StaleElement{window("window")};
            } else if (action == "reincarnate") {
                onlyKeys(object, at, {"at", "do", "window", "as", "gap"});
                // The new window number stays 0 unless "as" is given. Numbers in a document start
                // at 1, so 0 can only mean that the step leaves the choice open.
                Reincarnate again{window("window"), 0, seconds("gap")};
                if (member(object, "as")) again.as = window("as");
                step.action = again;
            } else if (action == "tear-off") {
                onlyKeys(object, at, {"at", "do", "window", "id", "frame", "title", "to", "seconds"});
                // Only the window is required. An id of 0 and an unset frame, title or "to" each
                // mean that the document did not say.
                TearOff tear{window("window"), 0, std::nullopt, std::nullopt, point("to"), seconds("seconds")};
                if (member(object, "id")) tear.id = window("id");
                if (auto* frame = member(object, "frame")) tear.frame = frameAt(*frame, memberPath(at, "frame"));
                if (auto* title = member(object, "title")) tear.title = stringAt(*title, memberPath(at, "title"));
                step.action = tear;
            } else if (action == "steal-focus") {
                onlyKeys(object, at, {"at", "do", "app", "window"});
                // The app is required and named by its pid; the window is an extra, left unset
                // when absent.
                StealFocus steal{pid(), std::nullopt};
                if (member(object, "window")) steal.window = window("window");
                step.action = steal;
            } else if (action == "launch") {
                onlyKeys(object, at, {"at", "do", "app"});
                // Here "app" is a whole application object, read just like an entry of "apps"; in
                // the other actions it is a pid. Its windows may use the Desktops and containers
                // known when this step is read.
                step.action = LaunchApp{readApp(required(object, "app", at), memberPath(at, "app"), scenario.state)};
            } else if (action == "quit") {
                onlyKeys(object, at, {"at", "do", "app"});
                step.action = QuitApp{pid()};
            } else if (action == "open") {
                onlyKeys(object, at, {"at", "do", "app", "id", "title", "frame"});
                // The frame is required, as there is no window to take it from, while a missing id
                // stays 0 and a missing title empty.
                OpenWindow open{pid(), 0, {}, frameAt(required(object, "frame", at), memberPath(at, "frame"))};
                if (member(object, "id")) open.id = window("id");
                if (auto* title = member(object, "title")) open.title = stringAt(*title, memberPath(at, "title"));
                step.action = std::move(open);
            } else if (action == "press") {
                onlyKeys(object, at, {"at", "do", "key", "modifiers"});
                // The key is a key code from 0 to 127, not a character. Without "modifiers" the
                // press has none.
                PressKey press{integerAt<std::uint16_t>(required(object, "key", at), memberPath(at, "key"), 0, 127), 0};
                if (auto* modifiers = member(object, "modifiers"))
                    press.modifiers = integerAt<std::uint32_t>(*modifiers, memberPath(at, "modifiers"), 0, 0xFFFF);
                step.action = press;
            } else if (action == "desktop") {
                // Remove and move set op themselves. The add branch leaves it as DesktopChange
                // starts it, so that default must not change without an assignment there.
                DesktopChange change;
                const std::string op = stringAt(required(object, "op", at), memberPath(at, "op"));
                const auto space = [&] {
                    return integerAt<SpaceId>(required(object, "space", at), memberPath(at, "space"), 1);
                };
                if (op == "add") {
                    onlyKeys(object, at, {"at", "do", "op", "display"});
                    // A number from 0 to 63, not compared with the displays the document lists.
                    // Without it the change keeps its default display.
                    if (auto* display = member(object, "display"))
                        change.display = integerAt<std::size_t>(*display, memberPath(at, "display"), 0, 63);
                } else if (op == "remove") {
                    onlyKeys(object, at, {"at", "do", "op", "space"});
                    change.op = DesktopChange::Op::remove;
                    change.space = space();
                } else if (op == "move") {
                    onlyKeys(object, at, {"at", "do", "op", "space", "to"});
                    change.op = DesktopChange::Op::move;
                    // Any id from 1 up is taken, without a look at desktops_, so the step can name
                    // a Desktop that only comes into being while the script runs.
                    change.space = space();
                    change.to = integerAt<std::size_t>(required(object, "to", at), memberPath(at, "to"), 0, 1023);
                } else {
                    failScenario(memberPath(at, "op"), "unknown desktop change " + quotedText(op));
                }
                step.action = change;
            } else if (action == "display") {
                // Passes the whole object on: the keys allowed depend on the kind of change, so
                // readDisplayChange does its own key check.
                step.action = readDisplayChange(object, at, scenario);
            } else if (action == "mission-control") {
                // The keys allowed depend on "op", so it is read first and each branch then checks
                // the keys: open and close take nothing more, a drag needs a window and a Space,
                // and a tile drag a Space and a target position.
                MissionControlStep overview;
                const std::string op = stringAt(required(object, "op", at), memberPath(at, "op"));
                if (op == "open" || op == "close") {
                    onlyKeys(object, at, {"at", "do", "op"});
                    overview.op = op == "open" ? MissionControlStep::Op::open : MissionControlStep::Op::close;
                } else if (op == "drag") {
                    onlyKeys(object, at, {"at", "do", "op", "window", "space"});
                    overview.op = MissionControlStep::Op::drag;
                    overview.window = window("window");
                    overview.space = integerAt<SpaceId>(required(object, "space", at), memberPath(at, "space"), 1);
                } else if (op == "drag-tile") {
                    onlyKeys(object, at, {"at", "do", "op", "space", "to"});
                    overview.op = MissionControlStep::Op::dragTile;
                    overview.space = integerAt<SpaceId>(required(object, "space", at), memberPath(at, "space"), 1);
                    // Only the lower limit of 0 is checked here, unlike the "to" of a desktop
                    // move, which ends at 1023.
                    overview.to = integerAt<std::size_t>(required(object, "to", at), memberPath(at, "to"), 0);
                } else {
                    failScenario(memberPath(at, "op"), "expected \"open\", \"close\", \"drag\" or \"drag-tile\"");
                }
                step.action = overview;
            } else if (action == "click") {
                onlyKeys(object, at, {"at", "do", "point", "right", "modifiers", "count"});
                ClickStep click;
                // The point is required; the button, modifiers and count fall back to defaults.
                click.point = pointAt(required(object, "point", at), memberPath(at, "point"));
                if (auto* right = member(object, "right")) click.right = boolAt(*right, memberPath(at, "right"));
                click.modifiers = modifiers();
                // One to three clicks, so a double click is "count": 2.
                if (auto* count = member(object, "count"))
                    click.count = integerAt<std::int64_t>(*count, memberPath(at, "count"), 1, 3);
                step.action = click;
            } else if (action == "drag") {
                onlyKeys(object, at, {"at", "do", "from", "to", "modifiers"});
                DragStep drag;
                // Both ends are required, each a pair of coordinates within the usual limit.
                drag.from = pointAt(required(object, "from", at), memberPath(at, "from"));
                drag.to = pointAt(required(object, "to", at), memberPath(at, "to"));
                drag.modifiers = modifiers();
                step.action = drag;
            } else if (action == "scroll") {
                onlyKeys(object, at, {"at", "do", "delta", "lines", "phases", "momentum"});
                ScrollStep scroll;
                const auto delta = numbersAt(required(object, "delta", at), memberPath(at, "delta"), 2);
                scroll.dx = delta[0];
                scroll.dy = delta[1];
                const auto flag = [&](const char* key) {
                    const JSONValue* value = member(object, key);
                    // True only when the key is there and holds true; a value that is no boolean
                    // is still an error.
                    return value && boolAt(*value, memberPath(at, key));
                };
                scroll.lines = flag("lines");
                scroll.phases = flag("phases");
                scroll.momentum = flag("momentum");
                // The values count and not the presence of the keys: lines with "phases": false
                // passes, lines with "phases": true does not.
                if (scroll.lines && (scroll.phases || scroll.momentum))
                    failScenario(at, "a scroll in lines has no \"phases\" or \"momentum\"");
                step.action = scroll;
            } else {
                // Unknown names are refused here, after "at" and "do" have been read but before
                // the keys are checked, so the error names the action and not one of its keys.
                failScenario(memberPath(at, "do"), "unknown action " + quotedText(action));
            }
            scenario.script.push_back(std::move(step));
        }
    }

    void readSystemWindows(const JSONValue& json, const std::string& path, Scenario& scenario) {
        const JSONArray& array = arrayAt(json, path);
        // Starts with the window numbers of all listed applications, because the two kinds of
        // window may not share a number. That is why the apps have to be read first.
        std::set<WindowNumber> used;
        for (const auto& app : scenario.state.apps)
            for (const auto& window : app.windows) used.insert(window.id);
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string at = indexPath(path, i);
            const JSONObject& object = objectAt(array[i], at);
            onlyKeys(object, at, {"id", "owner", "pid", "layer", "frame", "name", "alpha", "onScreen"});
            SystemWindowState window;
            window.id = integerAt<WindowNumber>(required(object, "id", at), memberPath(at, "id"), 1);
            if (!used.insert(window.id).second) failScenario(memberPath(at, "id"), "window number used twice");
            window.owner = stringAt(required(object, "owner", at), memberPath(at, "owner"));
            // The owner must match one of these four names exactly, capitals and blanks included.
            if (window.owner != "Dock" && window.owner != "WindowManager" && window.owner != "Notification Center" &&
                window.owner != "Control Center")
                failScenario(memberPath(at, "owner"), "expected \"Dock\", \"WindowManager\", \"Notification Center\" or "
                                                      "\"Control Center\"");
            // 0 is accepted here, while an application's pid starts at 1. It is not compared with
            // the pids of the apps either.
            if (auto* pid = member(object, "pid"))
                window.pid = integerAt<Pid>(*pid, memberPath(at, "pid"), 0, std::numeric_limits<Pid>::max());
            if (auto* layer = member(object, "layer"))
                window.layer = integerAt<std::int32_t>(*layer, memberPath(at, "layer"));
            window.frame = frameAt(required(object, "frame", at), memberPath(at, "frame"));
            if (auto* name = member(object, "name")) window.name = stringAt(*name, memberPath(at, "name"));
            if (auto* alpha = member(object, "alpha")) window.alpha = numberAt(*alpha, memberPath(at, "alpha"), 0, 1);
            if (auto* shown = member(object, "onScreen")) window.onScreen = boolAt(*shown, memberPath(at, "onScreen"));
            scenario.state.systemWindows.push_back(std::move(window));
        }
    }

    // "display" means two things: for "add" it is a whole display object, for the other changes
    // just the id of one. The key is required in each case, and the kind of change decides how it
    // is read.
    DisplayChange readDisplayChange(const JSONObject& object, const std::string& at, const Scenario& scenario) {
        using Kind = DisplayChange::Kind;
        const std::string changePath = memberPath(at, "change");
        const std::string change = stringAt(required(object, "change", at), changePath);
        DisplayChange out;
        const std::string displayPath = memberPath(at, "display");
        const JSONValue& display = required(object, "display", at);
        if (change == "add") {
            onlyKeys(object, at, {"at", "do", "change", "display"});
            out.kind = Kind::add;
            // With shared Spaces an added display may not list Desktops, even if the document has
            // no display before it; with separate Spaces it must list at least one, as in
            // "displays".
            out.display = readDisplay(display, displayPath, !scenario.state.separateSpaces);
            // The new Desktops go into the same set as those of the listed displays. An id in use
            // is refused, and steps further down the script may put windows on the new ones.
            for (std::size_t d = 0; d < out.display.desktops.size(); ++d)
                if (!desktops_.insert(out.display.desktops[d].id).second)
                    failScenario(indexPath(memberPath(displayPath, "desktops"), d),
                                 "Desktop " + std::to_string(out.display.desktops[d].id) + " is listed twice");
            return out;
        }
        if (change == "remove" || change == "rotate") {
            onlyKeys(object, at, {"at", "do", "change", "display"});
            // Remove and rotate take the same keys; only resize needs a "size" as well.
            out.kind = change == "remove" ? Kind::remove : Kind::rotate;
        } else if (change == "resize") {
            onlyKeys(object, at, {"at", "do", "change", "display", "size"});
            out.kind = Kind::resize;
            out.size = sizeAt(required(object, "size", at), memberPath(at, "size"));
        } else {
            failScenario(changePath, "expected \"add\", \"remove\", \"resize\" or \"rotate\"");
        }
        // Only the id of out.display is filled in, to say which display is meant; its other fields
        // are defaults and say nothing about it. The id is not compared with the displays listed.
        out.display.id = integerAt<std::uint32_t>(display, displayPath, 1);
        return out;
    }

    SymbolMap readSymbols(const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"missing", "cgsOnly", "unopenable", "libraries"});
        // Reads a list of names into a set, used for all four keys. An empty name is an error, and
        // one that appears twice is stored once.
        const auto names = [&](const JSONValue& list, const std::string& at) {
            std::set<std::string> out;
            const JSONArray& array = arrayAt(list, at);
            for (std::size_t i = 0; i < array.size(); ++i) {
                std::string name = stringAt(array[i], indexPath(at, i));
                if (name.empty()) failScenario(indexPath(at, i), "a name is not empty");
                out.insert(std::move(name));
            }
            return out;
        };
        SymbolMap symbols;
        if (auto* missing = member(object, "missing")) symbols.missing = names(*missing, memberPath(path, "missing"));
        if (auto* cgsOnly = member(object, "cgsOnly")) {
            const std::string at = memberPath(path, "cgsOnly");
            symbols.cgsOnly = names(*cgsOnly, at);
            // rfind with a start of 0 looks only at the beginning, so this tests for a prefix: a
            // name gives 0 if "SLS" stands at its front, and npos if it stands elsewhere or not at
            // all. The error points at the list and quotes the name.
            for (const auto& name : symbols.cgsOnly)
                if (name.rfind("SLS", 0) != 0) failScenario(at, quotedText(name) + " is not an \"SLS\" name");
        }
        if (auto* unopenable = member(object, "unopenable"))
            symbols.unopenable = names(*unopenable, memberPath(path, "unopenable"));
        if (auto* libraries = member(object, "libraries")) {
            const std::string at = memberPath(path, "libraries");
            // Maps each library path to its own set of names; an empty list is kept, as a library
            // with no names.
            for (const auto& [library, list] : objectAt(*libraries, at)) {
                if (library.empty()) failScenario(at, "a library has a path");
                symbols.libraries[library] = names(list, memberPath(at, library));
            }
        }
        return symbols;
    }

    // {"missing": ["Class" | "Class selector"], "encodings": {"Class selector": "encoding"}}.
    BridgeOverrides readBridge(const JSONValue& json, const std::string& path) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"missing", "encodings"});
        BridgeOverrides bridge;
        if (auto* missing = member(object, "missing")) {
            const std::string at = memberPath(path, "missing");
            const JSONArray& array = arrayAt(*missing, at);
            for (std::size_t i = 0; i < array.size(); ++i) {
                // Either a class or a class with a selector. Only an empty text is refused; unlike
                // the keys of "encodings", the form is not checked any further.
                std::string name = stringAt(array[i], indexPath(at, i));
                if (name.empty()) failScenario(indexPath(at, i), "a class name is not empty");
                bridge.missing.insert(std::move(name));
            }
        }
        if (auto* encodings = member(object, "encodings")) {
            const std::string at = memberPath(path, "encodings");
            for (const auto& [method, encoding] : objectAt(*encodings, at)) {
                // The first blank parts class and selector. In "NSWindow setFrame:" it is at index
                // 8 and both sides have text. "NSWindow" has no blank, " setFrame:" has it at 0
                // and "NSWindow " ends with it, so these three are refused.
                const auto blank = method.find(' ');
                if (blank == std::string::npos || blank == 0 || blank + 1 == method.size())
                    failScenario(memberPath(at, method), "a method is named \"Class selector\"");
                bridge.encodings[method] = stringAt(encoding, memberPath(at, method));
            }
        }
        return bridge;
    }

    // Containers a process made, as a saved state holds them: windows name them in their "spaces".
    void readContainers(const JSONValue& json, const std::string& path, Scenario& scenario) {
        const JSONArray& array = arrayAt(json, path);
        for (std::size_t i = 0; i < array.size(); ++i) {
            const std::string at = indexPath(path, i);
            const JSONObject& object = objectAt(array[i], at);
            onlyKeys(object, at, {"id", "name", "level", "shown", "transform", "shape", "alpha"});
            ContainerState container;
            container.id = spaceIdAt(required(object, "id", at), memberPath(at, "id"));
            // Containers and Desktops share one range of ids, since a window's "spaces" may name
            // either. An id that meant both would be ambiguous, so it is refused here.
            if (desktops_.count(container.id) || scenario.state.containers.count(container.id))
                failScenario(memberPath(at, "id"), "Space " + std::to_string(container.id) + " is named twice");
            if (auto* name = member(object, "name")) container.name = stringAt(*name, memberPath(at, "name"));
            if (auto* level = member(object, "level"))
                container.level = integerAt<std::int32_t>(*level, memberPath(at, "level"));
            if (auto* shown = member(object, "shown")) container.shown = boolAt(*shown, memberPath(at, "shown"));
            if (auto* alpha = member(object, "alpha")) container.alpha = numberAt(*alpha, memberPath(at, "alpha"), 0, 1);
            if (auto* shape = member(object, "shape")) container.shape = frameAt(*shape, memberPath(at, "shape"));
            if (auto* transform = member(object, "transform")) {
                const std::string transformAt = memberPath(at, "transform");
                const JSONArray& parts = arrayAt(*transform, transformAt);
                if (parts.size() != 6) failScenario(transformAt, "expected [a, b, c, d, tx, ty]");
                // Lists the fields in the order of the document's array, so the loop can fill them
                // by position. The order here, the count of 6 and the error text have to change
                // together.
                double* fields[] = {&container.transform.a, &container.transform.b, &container.transform.c,
                                    &container.transform.d, &container.transform.tx, &container.transform.ty};
                for (std::size_t k = 0; k < 6; ++k)
                    *fields[k] = numberAt(parts[k], indexPath(transformAt, k), -1e9, 1e9);
            }
            // Stored under its id, which is how readWindow finds it.
            scenario.state.containers.emplace(container.id, std::move(container));
        }
    }

    // The document says whether Spaces span displays and the state says the opposite, hence the
    // negation: "spansDisplays": true gives separateSpaces false. Without the key the default
    // stays.
    void readSpaces(const JSONValue& json, const std::string& path, Scenario& scenario) {
        const JSONObject& object = objectAt(json, path);
        onlyKeys(object, path, {"spansDisplays"});
        if (auto* spans = member(object, "spansDisplays"))
            scenario.state.separateSpaces = !boolAt(*spans, memberPath(path, "spansDisplays"));
    }

    // Every display's Dock and the Dock's preference read one setting, so
    // they must agree.
    void readDockAutohide(bool hides, const std::string& path) {
        if (dockAutohide_ && *dockAutohide_ != hides)
            failScenario(path, std::string("the Dock hides or not for every display and its preference alike; ") +
                           dockAutohideAt_ + " says " + (*dockAutohide_ ? "true" : "false"));
        // Must come before the assignment below, since it depends on dockAutohide_ still being
        // empty. Later statements that agree leave the path of the first one in place.
        if (!dockAutohide_) dockAutohideAt_ = path;
        dockAutohide_ = hides;
    }

    // Used only to check fault records against the operations given to the constructor; the
    // records themselves go into the scenario.
    Faults faults_;
    // The ids of all Desktops read so far, from the displays and from script steps that add one.
    // It only grows while a document is read: a step that removes a Desktop or display does not
    // take its ids out.
    std::set<SpaceId> desktops_;
    // Empty until some place states the setting, so read can pass on "not stated" as something
    // other than false.
    std::optional<bool> dockAutohide_;
    // The path of the place that first stated the Dock setting; it has a meaning only while
    // dockAutohide_ holds a value.
    std::string dockAutohideAt_;
};

}  // namespace

// For example "a.json: $.format: only format 1 is known".
std::string ScenarioError::text() const { return file + ": " + path + ": " + message; }

// Checks that the path is a regular file of an allowed size before reading it, so each kind of
// failure gets its own message. All of these errors stand at "$", because no place in the document
// is known yet.
Result<Scenario, ScenarioError> Scenario::read(const std::string& path) {
    std::error_code error;
    // The overload with an error code reports a failure through error and does not throw.
    const auto status = std::filesystem::status(path, error);
    // Tested before error, because for a missing file the library may set the error code too, and
    // the plainer message would be lost.
    if (status.type() == std::filesystem::file_type::not_found) return ScenarioError{path, "$", "no such file"};
    if (error) return ScenarioError{path, "$", "cannot open the file: " + error.message()};
    // Not a folder, nor a pipe that would wait for a writer.
    if (status.type() != std::filesystem::file_type::regular) return ScenarioError{path, "$", "not a regular file"};
    // Binary mode turns off newline translation, so the size found below is the number of bytes
    // that read delivers.
    std::ifstream in(path, std::ios::binary);
    if (!in) return ScenarioError{path, "$", "cannot open the file"};
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure. The test for a negative size has to come before the cast to
    // unsigned, where -1 would turn into a huge number and be reported as a file that is too
    // large.
    const auto size = static_cast<std::streamoff>(in.tellg());
    if (size < 0) return ScenarioError{path, "$", "cannot read the file"};
    // Checked before the buffer is made, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(size) > maximumBytes)
        return ScenarioError{path, "$", "the file has " + std::to_string(size) + " bytes, more than the " +
                                            std::to_string(maximumBytes) + " a scenario may have"};
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    // Asks for exactly size bytes: if the file has shrunk since it was measured, the read falls
    // short and fails, and no text padded with zero bytes reaches the parser.
    if (!in.read(text.data(), size)) return ScenarioError{path, "$", "cannot read the file"};
    return decode(text, path);
}

// Reads with the full catalogue of fault operations; the overload below takes a list of its own.
Result<Scenario, ScenarioError> Scenario::decode(std::string_view text, std::string_view file) {
    return decode(text, file, allFaultOperations());
}

// All reading ends up here. Nothing is opened: file is only the name that errors carry, so text
// from any source can be decoded.
Result<Scenario, ScenarioError> Scenario::decode(std::string_view text, std::string_view file,
                                                 const std::vector<FaultOperation>& operations) {
    const std::string name(file);
    // Repeats the limit that read applies, since a caller can pass text that never was a file.
    if (text.size() > maximumBytes)
        return ScenarioError{name, "$", "the text has " + std::to_string(text.size()) + " bytes, more than the " +
                                            std::to_string(maximumBytes) + " a scenario may have"};
    auto json = WireCoder::decode(text);
    // Text that does not parse is reported at "$", with the parser's own message to say what was
    // wrong.
    if (!json) return ScenarioError{name, "$", "not JSON: " + json.error().message()};
    try {
        // A new Reader for each document, so that no Desktop ids or Dock setting carry over from
        // another.
        return Reader(operations).read(*json);
    } catch (const Failure& failure) {
        return ScenarioError{name, failure.path, failure.message};
    }
}

}  // namespace kestrune::sim
