/*
 * Reads a JSON object of named settings into a Knobs and gives the enum settings back as the words
 * that JSON uses. The work is done on a copy of the present settings: each entry is matched by
 * name in one chain of branches, checked for kind and range, and stored in the copy, which
 * replaces the object after the last entry. The first entry that fails ends the walk with a
 * PathError holding its path and what was expected. Since the copy starts from the present values,
 * successive calls add up, and a knob not named keeps what it had.
 */
#include "Sim/World/Knobs.hpp"

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "Sim/World/LineText.hpp"

#include <charconv>
#include <cmath>

namespace kestrune::sim {

namespace {

// In seconds: 24 hours of 3600. The failure messages below spell the number out, so a change here
// must be made in their text too.
constexpr double longestTimeout = 86400;

// Lets each check fail in a single return; the PathError converts to the failed Result. Both
// strings are taken by value and moved on, so a caller's temporary isn't copied.
Result<void, PathError> knobFailure(std::string path, std::string message) {
    return PathError{std::move(path), std::move(message)};
}

}  // namespace

// These words must stay the ones apply compares with, so that a printed value can be read back.
// Each overload tests one enumerator and gives the other word for anything else: an enumerator
// added later would print under the wrong name until its overload is extended.
std::string_view toString(AXWindowsScope scope) {
    return scope == AXWindowsScope::liveSpaces ? "live-spaces" : "with-hidden-containers";
}

std::string_view toString(OrphanTo place) {
    return place == OrphanTo::currentDesktop ? "current-desktop" : "nowhere";
}

std::string_view toString(UptimeInSleep mode) { return mode == UptimeInSleep::runs ? "runs" : "stops"; }
std::string_view toString(Durability mode) {
    return mode == Durability::onSet ? "on-set" : "on-synchronize";
}

std::string_view toString(AlphaCurve curve) { return curve == AlphaCurve::linear ? "linear" : "ease-in-out"; }

Result<void, PathError> Knobs::apply(const JSONValue& json, std::string_view path) {
    const JSONObject* object = json.asObject();
    // The failure carries the path as given, since no member is involved yet.
    if (!object) return knobFailure(std::string(path), "expected an object of knobs");
    // All or nothing: the knobs change only when every one named is good.
    Knobs knobs = *this;
    for (const auto& [name, value] : *object) {
        // Built before the name is matched, so that the failure for an unknown name can point at
        // it as well.
        const std::string at = memberPath(path, name);
        if (name == "axWindowsScope") {
            const std::string* text = value.asString();
            // asString gives null for a value that isn't a string; the test of the pointer must
            // come first, and such a value ends in the same failure as a wrong word.
            if (text && *text == "live-spaces") {
                knobs.axWindowsScope = AXWindowsScope::liveSpaces;
            } else if (text && *text == "with-hidden-containers") {
                knobs.axWindowsScope = AXWindowsScope::withHiddenContainers;
            } else {
                return knobFailure(at, "expected \"live-spaces\" or \"with-hidden-containers\"");
            }
        } else if (name == "untrustedCode") {
            auto code = decodeJSON<std::int32_t>(value);
            if (!code) return knobFailure(at, "expected a 32-bit integer");
            knobs.untrustedCode = *code;
        } else if (name == "hotKeyClash") {
            auto code = decodeJSON<std::int32_t>(value);
            if (!code) return knobFailure(at, "expected a 32-bit integer");
            knobs.hotKeyClash = *code;
        } else if (name == "keyRepeat") {
            const JSONObject* repeat = value.asObject();
            if (!repeat) return knobFailure(at, "expected an object with \"delay\" and \"interval\"");
            // The parts are set one at a time over the present ones: {"delay": 1} leaves the
            // interval as it was, and an empty object changes neither.
            for (const auto& [part, seconds] : *repeat) {
                const std::string partAt = memberPath(at, part);
                // The number is checked before the part's name. So {"speed": 0} fails on the
                // range, and {"speed": 1} gets as far as the unknown key.
                auto number = seconds.doubleValue();
                // A repeat faster than a millisecond would flood the lanes.
                if (!number || !(*number >= 0.001 && *number <= longestTimeout))
                    return knobFailure(partAt, "expected seconds from 0.001 to 86400");
                if (part == "delay") {
                    knobs.keyRepeat.delay = *number;
                } else if (part == "interval") {
                    knobs.keyRepeat.interval = *number;
                } else {
                    return knobFailure(partAt, "unknown key " + quotedText(part));
                }
            }
        } else if (name == "messagingTimeout") {
            auto seconds = value.doubleValue();
            // The range is written as a negated "inside" test because each comparison with NaN is
            // false: NaN fails here, where a test for "outside" would let it through. Zero is
            // refused too, unlike for the delays further down, which may be 0.
            if (!seconds || !(*seconds > 0 && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds above 0, at most 86400");
            knobs.messagingTimeout = *seconds;
        } else if (name == "holdTimeout") {
            auto seconds = value.doubleValue();
            if (!seconds || !(*seconds > 0 && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds above 0, at most 86400");
            knobs.holdTimeout = *seconds;
        } else if (name == "tapTimeout") {
            auto seconds = value.doubleValue();
            if (!seconds || !(*seconds > 0 && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds above 0, at most 86400");
            knobs.tapTimeout = *seconds;
        } else if (name == "resizeMargin" || name == "titleBar") {
            // Two knobs with the same range share the branch, and the name picks the member that
            // is assigned. Both ends count: 0 and 1000 are accepted.
            auto points = value.doubleValue();
            if (!points || !(*points >= 0 && *points <= 1000)) return knobFailure(at, "expected points from 0 to 1000");
            (name == "resizeMargin" ? knobs.resizeMargin : knobs.titleBar) = *points;
        } else if (name == "captureLatency") {
            auto seconds = value.doubleValue();
            if (!seconds || !(*seconds >= 0 && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds from 0 to 86400");
            knobs.captureLatency = *seconds;
        } else if (name == "destroyDelay") {
            auto seconds = value.doubleValue();
            if (!seconds || !(*seconds >= 0 && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds from 0 to 86400");
            knobs.destroyDelay = *seconds;
        } else if (name == "alphaCurve") {
            const std::string* text = value.asString();
            if (text && *text == "linear") {
                knobs.alphaCurve = AlphaCurve::linear;
            } else if (text && *text == "ease-in-out") {
                knobs.alphaCurve = AlphaCurve::easeInOut;
            } else {
                return knobFailure(at, "expected \"linear\" or \"ease-in-out\"");
            }
        } else if (name == "orphanTo") {
            const std::string* text = value.asString();
            if (text && *text == "current-desktop") {
                knobs.orphanTo = OrphanTo::currentDesktop;
            } else if (text && *text == "nowhere") {
                knobs.orphanTo = OrphanTo::nowhere;
            } else {
                return knobFailure(at, "expected \"current-desktop\" or \"nowhere\"");
            }
        } else if (name == "levels") {
            const JSONObject* entries = value.asObject();
            if (!entries) return knobFailure(at, "expected an object of level key -> level");
            // Entries are merged into the table rather than replacing it. With the defaults, {"3":
            // -5} changes key 3 from -20 to -5 and leaves 10, 14, 16, 18 and 19 alone; no entry
            // can take a key out.
            for (const auto& [keyText, level] : *entries) {
                const std::string levelAt = memberPath(at, keyText);
                std::int32_t key = 0;
                // from_chars skips no blanks and takes no plus sign, but it stops quietly at the
                // first character that isn't a digit. Comparing `end` with the end of the key is
                // what refuses "18x"; `ec` catches "abc" and a number out of range such as
                // "2147483648". "-3" is a good key, and "018" means the same key as "18".
                auto [end, ec] = std::from_chars(keyText.data(), keyText.data() + keyText.size(), key);
                if (ec != std::errc{} || end != keyText.data() + keyText.size() || keyText.empty())
                    return knobFailure(levelAt, "a level key is a 32-bit integer");
                auto decoded = decodeJSON<std::int32_t>(level);
                if (!decoded) return knobFailure(levelAt, "expected a 32-bit integer level");
                // Adds the key when the table lacks it, so a scenario can give a level to a key
                // without a default.
                knobs.levels[key] = *decoded;
            }
        } else if (name == "modalSeconds") {
            auto seconds = value.doubleValue();
            if (!seconds || !(*seconds >= 0 && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds from 0 to 86400");
            knobs.modalSeconds = *seconds;
        } else if (name == "mediaOffset") {
            auto seconds = value.doubleValue();
            // The one time value that may be negative, as it is a difference between two clocks
            // and not a wait.
            if (!seconds || !(*seconds >= -longestTimeout && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds from -86400 to 86400");
            knobs.mediaOffset = *seconds;
        } else if (name == "durability") {
            const std::string* text = value.asString();
            if (text && *text == "on-set") {
                knobs.durability = Durability::onSet;
            } else if (text && *text == "on-synchronize") {
                knobs.durability = Durability::onSynchronize;
            } else {
                return knobFailure(at, "expected \"on-set\" or \"on-synchronize\"");
            }
        } else if (name == "containerSpaceType") {
            auto decoded = decodeJSON<std::int32_t>(value);
            // The three refused values are the types of Spaces that programs don't make; a
            // container carrying one would pass for such a Space. Other integers pass, negative
            // ones included. The test of `decoded` must stay first, as the rest read through it.
            if (!decoded || *decoded == 0 || *decoded == 2 || *decoded == 4)
                return knobFailure(at, "expected a 32-bit integer other than 0, 2 and 4");
            knobs.containerSpaceType = *decoded;
        } else if (name == "modalRunsMain") {
            const auto flag = value.boolValue();
            if (!flag) return knobFailure(at, "expected true or false");
            knobs.modalRunsMain = *flag;
        } else if (name == "readyDelay" || name == "shieldLingerSeconds") {
            auto seconds = value.doubleValue();
            if (!seconds || !(*seconds >= 0 && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds from 0 to 86400");
            (name == "readyDelay" ? knobs.readyDelay : knobs.shieldLingerSeconds) = *seconds;
        } else if (name == "switchSeconds" || name == "shieldDelay" || name == "treeDelay") {
            // The last arm of the choice below has no test of its own: a name added to this
            // branch's condition alone would be stored as treeDelay. Extend both together.
            auto seconds = value.doubleValue();
            if (!seconds || !(*seconds >= 0 && *seconds <= longestTimeout))
                return knobFailure(at, "expected seconds from 0 to 86400");
            (name == "switchSeconds" ? knobs.switchSeconds
                                     : name == "shieldDelay" ? knobs.shieldDelay : knobs.treeDelay) = *seconds;
        } else if (name == "mcTileFraction" || name == "mcTileGap") {
            auto number = value.doubleValue();
            // Picks the range, the message and the member, so the three stay in step. A value of
            // 1.5 is refused as a share but accepted as a gap; 0 is likewise good for the gap
            // alone.
            const bool fraction = name == "mcTileFraction";
            if (!number || !(fraction ? *number > 0 && *number <= 1 : *number >= 0 && *number <= 1000))
                return knobFailure(at, fraction ? "expected a share above 0, at most 1" : "expected points from 0 to 1000");
            (fraction ? knobs.mcTileFraction : knobs.mcTileGap) = *number;
        } else if (name == "currentChangesAt") {
            const std::string* text = value.asString();
            if (!text || (*text != "start" && *text != "end")) return knobFailure(at, "expected \"start\" or \"end\"");
            // The text is one of the two words by now, so "not start" can only mean "end". The
            // knob is a word in JSON but a bool in the struct.
            knobs.currentChangesAtStart = *text == "start";
        } else if (name == "cap") {
            // Stored as desktopCap: the JSON name and the member differ here. Zero is refused, so
            // the cap leaves room for at least one Desktop.
            auto cap = decodeJSON<std::int32_t>(value);
            if (!cap || *cap < 1) return knobFailure(at, "expected a positive 32-bit integer");
            knobs.desktopCap = *cap;
        } else if (name == "switchOnActivate") {
            const auto flag = value.boolValue();
            if (!flag) return knobFailure(at, "expected true or false");
            knobs.switchOnActivate = *flag;
        } else if (name == "postedCountsAsInput") {
            const auto flag = value.boolValue();
            if (!flag) return knobFailure(at, "expected true or false");
            knobs.postedCountsAsInput = *flag;
        } else if (name == "uptimeInSleep") {
            const std::string* text = value.asString();
            // Both words are checked up front, which lets the next line treat whatever isn't
            // "runs" as "stops".
            if (!text || (*text != "runs" && *text != "stops")) return knobFailure(at, "expected \"runs\" or \"stops\"");
            knobs.uptimeInSleep = *text == "runs" ? UptimeInSleep::runs : UptimeInSleep::stops;
        } else {
            // An unknown name is a failure and isn't skipped, so a misspelt knob can't silently
            // leave its default in force. A new knob needs a branch above as well as its member.
            // The name is quoted with escapes, which keeps the message on one line.
            return knobFailure(at, "unknown knob " + quotedText(name));
        }
    }
    *this = std::move(knobs);
    // Reached when no entry failed; an empty object gets here too and leaves the settings equal to
    // what they were.
    return {};
}

}  // namespace kestrune::sim
