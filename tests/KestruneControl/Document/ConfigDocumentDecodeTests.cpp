/*
 * Checks how configuration text becomes typed settings, preserved unknown keys and diagnostics,
 * and that writing the result out again is stable. A syntax error discards everything and leaves
 * one positioned error, whereas a bad value costs a warning and the rest of the text is still
 * used. Where a rejected value ends up depends on its place: some are dropped, some stay with
 * their entry, and others join the top-level unknown keys. Two helpers flatten diagnostics and
 * unknown keys into strings, so that the tests can compare wording and order in one step.
 */
#include "KestruneControl/Document/ConfigDocument.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// "key: message" per diagnostic, in order.
std::vector<std::string> warnings(const ConfigDecodeResult& result) {
    std::vector<std::string> out;
    for (const ConfigDiagnostic& d : result.diagnostics) {
        // These checks make the helper fit for successfully parsed texts only: a parse error has
        // severity "error" and carries a position. They are non-fatal, so the list is still built
        // in full.
        EXPECT_EQ(d.severity, "warning");
        EXPECT_FALSE(d.line || d.column);
        out.push_back(d.key.value_or("-") + ": " + d.message);
    }
    return out;
}

std::vector<std::string> unknownPaths(const ConfigDecodeResult& result) {
    std::vector<std::string> out;
    // The joined path hides where one component ends, so a dotted component such as "a.b" looks
    // like two here.
    for (const UnknownKey& k : result.unknownKeys) out.push_back(k.path() + " = " + k.valueLiteral);
    return out;
}

TEST(ConfigDocumentDecode, EmptyAndCommentOnlyTexts) {
    for (const char* text : {"", "# only a comment\n\n   \n"}) {
        const ConfigDecodeResult result = ConfigDocument::decode(text);
        EXPECT_EQ(result, ConfigDecodeResult{}) << text;
    }
}

TEST(ConfigDocumentDecode, SyntaxErrorUsesNothing) {
    const ConfigDecodeResult result = ConfigDocument::decode("[scrolling]\nmode = \"flow\"\nmode = \"cycle\"\n");
    EXPECT_TRUE(result.parseFailed);
    EXPECT_EQ(result.config, KestruneConfig{});
    EXPECT_TRUE(result.unknownKeys.empty());
    ASSERT_EQ(result.diagnostics.size(), 1u);
    const ConfigDiagnostic& d = result.diagnostics[0];
    EXPECT_EQ(d.severity, "error");
    EXPECT_FALSE(d.key);
    EXPECT_TRUE(d.message.starts_with("config parse error: ")) << d.message;
    EXPECT_EQ(d.line, 3);
    // The line is pinned exactly, but for the column it is enough that one is given and that it is
    // 1 or more.
    EXPECT_GE(d.column.value_or(0), 1);
}

// Non-ASCII characters where the parser looks for whitespace: once a path to
// undefined behaviour inside the TOML library.
TEST(ConfigDocumentDecode, NonASCIIWhereWhitespaceMayStand) {
    const struct {
        const char* text;
        std::int64_t line;
        std::int64_t column;
    } invalid[] = {
        {"\u03BC = 1", 1, 1},
        {"[t\u00E9\nb = 1\n", 1, 3},
        {"\xCC\xAA", 1, 1},
        {"a = 1 \u00A7\n", 1, 7},
    };
    for (const auto& c : invalid) {
        const ConfigDecodeResult result = ConfigDocument::decode(c.text);
        EXPECT_TRUE(result.parseFailed) << c.text;
        ASSERT_EQ(result.diagnostics.size(), 1u) << c.text;
        const ConfigDiagnostic& d = result.diagnostics[0];
        EXPECT_TRUE(d.message.starts_with("config parse error: ")) << d.message;
        EXPECT_EQ(d.message.find("parser check"), std::string::npos) << d.message;
        EXPECT_EQ(d.line, c.line) << c.text << ": " << d.message;
        EXPECT_EQ(d.column, c.column) << c.text << ": " << d.message;
    }
    // A line-ending backslash trims whitespace only; the value is "§".
    const ConfigDecodeResult valid = ConfigDocument::decode("s = \"\"\"\\\n\u00A7\"\"\"");
    EXPECT_FALSE(valid.parseFailed) << (valid.diagnostics.empty() ? "" : valid.diagnostics[0].message);
    // The key s is not part of the schema, so the literal stored for the unknown key shows the
    // value the parser read.
    EXPECT_EQ(unknownPaths(valid), std::vector<std::string>{"s = \"\u00A7\""});
}

TEST(ConfigDocumentDecode, SchemaVersion) {
    const struct {
        const char* text;
        std::optional<std::int64_t> version;
        std::vector<std::string> warnings;
    } cases[] = {
        {"config-version = 2", 2, {}},
        {"config-version = 1", 1, {}},
        {"config-version = 3", 3, {"config-version: config written by a newer Kestrune (config-version 3)"}},
        {"config-version = 2.0", std::nullopt, {"config-version: expected an integer"}},
        {"config-version = \"2\"", std::nullopt, {"config-version: expected an integer"}},
    };
    // A version newer than the supported one is still stored, with a warning. The float 2.0 is not
    // taken as the integer 2: the version stays unset, and the key does not turn up among the
    // unknown keys.
    for (const auto& c : cases) {
        const ConfigDecodeResult result = ConfigDocument::decode(c.text);
        EXPECT_EQ(result.config.configVersion, c.version) << c.text;
        EXPECT_EQ(warnings(result), c.warnings) << c.text;
        EXPECT_TRUE(result.unknownKeys.empty());
    }
}

TEST(ConfigDocumentDecode, ScalarsAndUnknownKeysInDocumentedOrder) {
    const ConfigDecodeResult result = ConfigDocument::decode(R"(
zz = 1
[scrolling]
mode = "flow"
wrap-at-ends = "yes"
momentum = 0x10
[layout]
inner-gap = 12
[mouse.follows-focus]
x = 'lit\n'
[extra]
when = 1979-05-27
t = { b = 1, a = [1.5, { y = 1, x = 2 }] }
[empty]
[[things]]
a = 1
[[things]]
)");
    EXPECT_EQ(result.config.scrolling->mode, ScrollModeToken::flow);
    // A known key with a value of the wrong type is dropped with a warning; it is absent from the
    // unknown keys below.
    EXPECT_FALSE(result.config.scrolling->wrapAtEnds);
    EXPECT_EQ(result.config.layout->innerGap, 12.0);
    // Paths come out sorted, not in text order. Tables are broken up into their leaves (extra.t
    // gives extra.t.a and extra.t.b), while arrays stay whole. Literals are rewritten in one form:
    // 0x10 becomes 16, the date becomes a quoted string, the literal string gets its backslash
    // escaped, and inline table keys are sorted. The empty table [empty] leaves no trace.
    EXPECT_EQ(unknownPaths(result), (std::vector<std::string>{
                                        "extra.t.a = [1.5, { x = 2, y = 1 }]",
                                        "extra.t.b = 1",
                                        "extra.when = \"1979-05-27\"",
                                        "mouse.follows-focus.x = \"lit\\\\n\"",
                                        "scrolling.momentum = 16",
                                        "things = [{ a = 1 }, {  }]",
                                        "zz = 1",
                                    }));
    // Type warnings come before those for unknown keys, which follow the sorted order above.
    // follows-focus appears in both groups: as a table it is not a boolean, and its inner key x is
    // unknown as well.
    EXPECT_EQ(warnings(result), (std::vector<std::string>{
                                    "scrolling.wrap-at-ends: expected a boolean",
                                    "mouse.follows-focus: expected a boolean",
                                    "extra.t.a: unrecognized key (preserved on rewrite)",
                                    "extra.t.b: unrecognized key (preserved on rewrite)",
                                    "extra.when: unrecognized key (preserved on rewrite)",
                                    "mouse.follows-focus.x: unrecognized key (preserved on rewrite)",
                                    "scrolling.momentum: unrecognized key (preserved on rewrite)",
                                    "things: unrecognized key (preserved on rewrite)",
                                    "zz: unrecognized key (preserved on rewrite)",
                                }));
}

TEST(ConfigDocumentDecode, KeyBindingTables) {
    const ConfigDecodeResult result = ConfigDocument::decode(R"(
[keybindings]
preset-base = "hyper"
[keybindings.overrides]
scrollLeft = ["cmd-alt-s"]
"gotoSpace.3" = []
a = ["", "CMD-ALT-S"]
b = [""]
c = "cmd-alt-s"
d = ["cmd-alt-s", "nonsense-chord-+"]
[keybindings.custom]
e = [1]
)");
    ASSERT_TRUE(result.config.keybindings);
    EXPECT_EQ(result.config.keybindings->presetBase, PresetBaseToken::hyper);
    // An empty array is kept as an empty list, so "gotoSpace.3" stays in the map. Blank chords are
    // skipped without a warning: a keeps its other chord in the original capitals, and b, left
    // with nothing, disappears. d loses only the chord that cannot be parsed.
    EXPECT_EQ(result.config.keybindings->overrides,
              (ChordMap{{"scrollLeft", {"cmd-alt-s"}}, {"gotoSpace.3", {}}, {"a", {"CMD-ALT-S"}}, {"d", {"cmd-alt-s"}}}));
    // The one entry of this table was rejected, and a table left without entries reads as absent.
    EXPECT_FALSE(result.config.keybindings->custom);
    EXPECT_EQ(warnings(result), (std::vector<std::string>{
                                    "keybindings.overrides.c: expected an array of chord strings",
                                    "keybindings.overrides.d: ignoring unparseable chord \"nonsense-chord-+\"",
                                    "keybindings.custom.e: expected an array of chord strings",
                                }));
    EXPECT_TRUE(result.unknownKeys.empty());

    // A non-table under a known section vanishes without a diagnostic, and the section itself then
    // counts as absent. The same value given to keybindings at the top level is preserved as an
    // unknown key instead.
    const ConfigDecodeResult plain = ConfigDocument::decode("[keybindings]\noverrides = 3\n");
    EXPECT_EQ(plain, ConfigDecodeResult{});
    EXPECT_EQ(unknownPaths(ConfigDocument::decode("keybindings = 3")), std::vector<std::string>{"keybindings = 3"});
}

TEST(ConfigDocumentDecode, Rules) {
    const ConfigDecodeResult result = ConfigDocument::decode(R"(
rules = [
  5,
  { display-name = 5, bundle-id = "a", width-fraction = 1, float = "yes", priority = 1 },
  { bundle-id = 7, width-fraction = 0, enabled = "no" },
  { width-fraction = "0.5" },
  { width-fraction = 1.5, ignore = false },
]
)");
    ASSERT_TRUE(result.config.rules);
    // The bare 5 is skipped, so four of the five elements remain. Diagnostics keep counting
    // positions in the text: the entry at index 0 here is rules[1] in the warnings.
    ASSERT_EQ(result.config.rules->size(), 4u);
    const RuleEntry& first = (*result.config.rules)[0];
    EXPECT_FALSE(first.displayName);
    EXPECT_EQ(first.bundleID, "a");
    // The integer 1 is accepted and is the upper end of the range; 0 and 1.5 in the later rules
    // fall outside it.
    EXPECT_EQ(first.widthFraction, 1.0);
    EXPECT_FALSE(first.float_);
    EXPECT_EQ(first.unknown, (PreservedKeys{{"display-name", "5"}, {"priority", "1"}}));
    // An unreadable bundle-id is kept: read as absent it would widen the rule
    // to every application.
    EXPECT_EQ((*result.config.rules)[1].unknown, (PreservedKeys{{"bundle-id", "7"}, {"enabled", "\"no\""}}));
    EXPECT_EQ((*result.config.rules)[3].ignore, false);
    // Within one rule, unrecognized keys are reported before bad values, which is why priority
    // precedes display-name although it stands later in the text.
    EXPECT_EQ(warnings(result), (std::vector<std::string>{
                                    "rules[0]: expected a table",
                                    "rules[1].priority: unrecognized key (preserved on rewrite)",
                                    "rules[1].display-name: expected a string (preserved on rewrite)",
                                    "rules[1].float: expected a boolean",
                                    "rules[2].bundle-id: expected a string (preserved on rewrite)",
                                    "rules[2].width-fraction: expected a number > 0 and <= 1",
                                    "rules[2].enabled: expected a boolean",
                                    "rules[3].width-fraction: expected a number > 0 and <= 1",
                                    "rules[4].width-fraction: expected a number > 0 and <= 1",
                                }));

    // An empty array yields a present but empty list, not an absent one. A table in the same place
    // leaves the rules unset and gives a warning.
    EXPECT_EQ(ConfigDocument::decode("rules = []").config.rules, std::vector<RuleEntry>{});
    const ConfigDecodeResult table = ConfigDocument::decode("[rules]\na = 1\n");
    EXPECT_FALSE(table.config.rules);
    EXPECT_EQ(warnings(table), std::vector<std::string>{"rules: expected an array of tables"});
    EXPECT_EQ(ConfigDocument::decode("displays = 3").diagnostics.size(), 0u);
}

TEST(ConfigDocumentDecode, SmartStripTables) {
    const ConfigDecodeResult result = ConfigDocument::decode(R"(
[[smart-strips]]
id = 5
name = 6
return-position = "Top"
colour = "red"
[[smart-strip-routes]]
strip = "x"
match = []
[[smart-strip-routes]]
strip = "x"
[[smart-strip-routes.match]]
bundle-id = "a"
[[smart-strip-routes.match]]
bundle-id = 3
)");
    ASSERT_TRUE(result.config.smartStrips);
    // The strip stays in the list with its unreadable values kept as literals. "Top" ends up here
    // because words are matched with their case.
    EXPECT_EQ((*result.config.smartStrips)[0].unknown,
              (PreservedKeys{{"colour", "\"red\""}, {"id", "5"}, {"name", "6"}, {"return-position", "\"Top\""}}));
    ASSERT_TRUE(result.config.smartStripRoutes);
    EXPECT_EQ((*result.config.smartStripRoutes)[0].unknown, (PreservedKeys{{"match", "[]"}}));
    // The id 5 is not a string, so no strip answers to "x". Both routes name it, but only the
    // second is reported for that; the first is already inactive through its empty match.
    EXPECT_EQ(warnings(result), (std::vector<std::string>{
                                    "smart-strips[0].colour: unrecognized key (preserved on rewrite; entry inactive)",
                                    "smart-strips[0].id: invalid value (preserved on rewrite; entry inactive)",
                                    "smart-strips[0].name: invalid value (preserved on rewrite; entry inactive)",
                                    "smart-strips[0].return-position: invalid value (preserved on rewrite; entry inactive)",
                                    "smart-strip-routes[0].match: invalid value (preserved on rewrite; entry inactive)",
                                    "smart-strip-routes[1].match[1].bundle-id: invalid value (preserved on rewrite; row inactive)",
                                    "smart-strip-routes[1].strip: no Smart Strip has id \"x\" (route inactive)",
                                }));
    // Rejected keys were kept inside their entries, so they must not be listed a second time at
    // the top level.
    EXPECT_TRUE(result.unknownKeys.empty());

    // An empty smart-strips array disappears silently, while an empty smart-strip-routes array is
    // preserved as an unknown key. One element that is not a table makes the whole smart-strips
    // array unknown, unlike rules, where just that element is skipped.
    const struct {
        const char* text;
        std::vector<std::string> unknown;
    } tops[] = {
        {"smart-strips = []", {}},
        {"smart-strip-routes = []", {"smart-strip-routes = []"}},
        {"smart-strips = 3", {"smart-strips = 3"}},
        {"smart-strips = [{ id = \"a\" }, 1]", {"smart-strips = [{ id = \"a\" }, 1]"}},
        {"[smart-strips]\na = 1", {"smart-strips = { a = 1 }"}},
    };
    for (const auto& c : tops) {
        const ConfigDecodeResult r = ConfigDocument::decode(c.text);
        EXPECT_EQ(unknownPaths(r), c.unknown) << c.text;
        EXPECT_FALSE(r.config.smartStrips) << c.text;
        EXPECT_EQ(r.diagnostics.size(), c.unknown.size()) << c.text;
    }
}

TEST(ConfigDocumentDecode, Displays) {
    const ConfigDecodeResult result = ConfigDocument::decode(R"(
[displays.A]
axis = "vertical"
note = 1
[displays.B]
axis = "diagonal"
[displays.C]
axis = "auto"
[displays.D]
minimap-enabled = true
sub = { k = 1 }
)");
    ASSERT_TRUE(result.config.displays);
    // Four tables give two entries. B holds nothing but an invalid axis and C nothing but "auto",
    // while A and D each have a usable setting.
    EXPECT_EQ(result.config.displays->size(), 2u);
    EXPECT_EQ(result.config.displays->at("A").axis, DisplayAxisToken::vertical);
    EXPECT_EQ(unknownPaths(result), (std::vector<std::string>{"displays.A.note = 1", "displays.D.sub.k = 1"}));
    ASSERT_EQ(result.diagnostics.size(), 3u);
    // The bad value in B comes first although the unknown key in A stands earlier in the text.
    EXPECT_EQ(result.diagnostics[0].key, "displays.B.axis");
}

// Names the writer must keep valid: quotes, backslashes, line breaks, NUL, DEL.
TEST(ConfigDocumentDecode, RoundTripIsStableAfterOneRound) {
    // The explicit length is needed because construction from a plain C string would stop at the
    // embedded NUL. It counts the ten written characters plus the literal's own terminator, so the
    // name also ends in a NUL.
    const std::string awkward = std::string("a\"b\\c\nd\0e\x7f", 11);
    KestruneConfig config;
    SmartStripEntry strip;
    strip.id = "0f9e8d7c-1111-4222-8333-444455556666";
    strip.name = awkward;
    config.smartStrips = std::vector<SmartStripEntry>{strip};
    RuleEntry rule;
    rule.titleRegex = awkward;
    // The key needs quoting because of its blank, and the value is TOML source text, so its quotes
    // belong to it.
    rule.unknown = PreservedKeys{{"we ird", "\"x\""}};
    config.rules = std::vector<RuleEntry>{rule};

    // The component "a.b" contains a dot and has to be written quoted, or it would be read back as
    // two components.
    const ConfigDecodeResult once = ConfigDocument::decode(ConfigDocument::emit(config, {{{"a.b", "c"}, "1"}}));
    ASSERT_FALSE(once.parseFailed) << ConfigDocument::emit(config, {});
    EXPECT_EQ((*once.config.smartStrips)[0].name, awkward);
    EXPECT_EQ((*once.config.rules)[0].titleRegex, awkward);
    // The first result is now the reference: another round must reproduce its config, its unknown
    // keys and the text itself exactly.
    const std::string text = ConfigDocument::emit(once.config, once.unknownKeys);
    const ConfigDecodeResult twice = ConfigDocument::decode(text);
    EXPECT_EQ(twice.config, once.config);
    EXPECT_EQ(twice.unknownKeys, once.unknownKeys);
    EXPECT_EQ(ConfigDocument::emit(twice.config, twice.unknownKeys), text);
}

TEST(ConfigDocumentDecode, HostileTextsGiveDiagnostics) {
    // The first text needs its length spelled out because it begins with a NUL. The two nested
    // arrays differ only in depth, 300 against 255.
    const std::vector<std::string> texts{
        std::string("\x00\x01\xff\xfe", 4),
        "a = \"\xc3\x28\"",
        "a = " + std::string(300, '[') + std::string(300, ']'),
        "a = " + std::string(255, '[') + std::string(255, ']'),
        std::string(10 * 1024 * 1024, '#'),
        "a" + std::string(20000, '.') + "b = 1",
    };
    for (const std::string& text : texts) {
        const ConfigDecodeResult result = ConfigDocument::decode(text);
        // Either outcome passes, as long as decode returns: a refusal, or a result with at most
        // one diagnostic, since none of these texts assigns more than one key. The message is cut
        // to 20 bytes because one text is 10 MiB long.
        EXPECT_TRUE(result.parseFailed || result.diagnostics.size() <= 1u) << text.substr(0, 20);
    }
}

}  // namespace
}  // namespace kestrune
