/*
 * Checks the text side of the command bridge with no window manager running. parseBridgeCommand
 * matches a text against the table of forms and otherwise looks it up as a command name; it
 * returns a call to carry out together with the line to log, or nothing. The small readers for
 * integers, doubles and split fields are tested on their own first, since a failed argument makes
 * the whole command fail. They signal failure with an empty optional, never with a default value.
 */
#include "Kestrune/Diagnostics/BridgeCommandForms.hpp"
#include "Kestrune/Diagnostics/BridgeCommandParser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The bridge's reading of a command alone: its forms in their order, the
// argument rules they share, and what it makes of text that is no form.

namespace kestrune {
namespace {

// The whole table is compared, order included, so a new form has to be entered here at its own
// place and the count below raised with it.
TEST(BridgeCommandParser, TheFormsAreTriedInTheirOneOrder) {
    const std::vector<std::string_view> expected{
        "preEnterMissionControl", "preEnterAppExpose", "scrollTo:", "chordScrollBy:", "chordScrollBase:",
        "mmDesktop:", "mmCreateDesktop:", "mmRemoveDesktop:", "mmRenameDesktop:", "mmClearDesktopName:",
        "recoveryEvent:", "stripCenterAlways", "stripCenterFill", "stripCenterEdge", "stripCenterInherit",
        "stackScrollbarDrag:on", "stackScrollbarDrag:off", "closeWindow:", "stackHostProbe:",
        "stackScrollbarAnnounce", "simMoveFloat:", "simSmartStripPromote:", "simSmartStripSort",
        "simSmartStripSort:", "reconcileNow", "simOverride:", "simNativeSwitch:", "switcherDump",
        "switcherMatchFuzzy:", "switcherMatchExact:", "switcherMatch:", "switcherSelect:", "switcherReorder:",
        "dragOther", "simResize:", "reorder:", "minimapReorder:", "minimapResize:", "simDragWin:", "simNudgeWin:",
        "moveToMonitor:", "select:", "selectionDump", "axisDump", "axisOverride:", "focusSync", "edgeWarpTest:",
        "edgeWarpAxis:", "edgeWarpOrder:", "edgeWarpDump", "desktopContentDump", "desktopNamesDump", "previews", "dumpWidth:",
        "dumpOrder", "dumpCanvases", "dumpFloatZOrder", "dumpFloatHost", "aboutDump", "openPrefs",
        "openPrefsKeyboard", "openPrefs.", "backdrop.", "welcome", "onboarding", "ghostKeys", "appHistoryDump",
        "bindDump", "bindResetAll", "bindCustom", "bindPreset:", "bindReset:", "bindAdd:", "bindRemove:",
        "minimapRaiseFloat:", "minimapFloatToTile:", "minimapMinimizedToTile:", "minimapUnsnooze:",
        "minimapTileToFloat:", "snoozeDump", "windowSnoozePicker:", "windowSnooze:", "focusWid:",
        "windowToggleFloat:", "windowClose:", "windowQuit:", "windowSend:", "windowSendDisplay:",
        "windowSendSpace:", "modeCycle", "modeFlow", "wrapOn", "wrapOff", "mouseFollowsOn", "mouseFollowsOff",
        "soloOn", "soloOff", "lanesOn", "lanesOff", "floatHostOn", "floatHostOff", "floatHostRefuseReleaseOn",
        "floatHostRefuseReleaseOff", "peekPark", "peekTrim", "reorderOn", "reorderOff", "centerAlways",
        "centerFill", "centerEdge", "minimapVertOn", "minimapVertOff", "flowFloatsOn", "flowFloatsOff",
        "autoNameOn", "autoNameOff", "autoNameNow", "suggestAllNames", "autoNameLLMOn", "autoNameLLMOff",
        "edgeWarpOn", "edgeWarpOff", "edgeWarpDebugOn", "edgeWarpDebugOff", "edgeWarpDragOn", "edgeWarpDragOff",
        "edgeScrollOn", "edgeScrollOff", "chordScrollOn", "chordScrollOff", "chordScrollInvertOn",
        "chordScrollInvertOff", "tilingOn", "tilingOff", "tilingDump"};
    // The views point into the form table and into string literals, so nothing is copied and both
    // outlive the comparison.
    std::vector<std::string_view> forms;
    for (const BridgeCommandForm& form : bridgeCommandForms()) forms.push_back(form.text);
    EXPECT_EQ(forms, expected);
    ASSERT_EQ(forms.size(), 135u);
    // An exact form's own text reaches it, not the command-name lookup.
    for (const BridgeCommandForm& form : bridgeCommandForms())
        if (!form.prefixed()) {
            const auto parsed = parseBridgeCommand(form.text);
            ASSERT_TRUE(parsed) << form.text;
            // BridgePerform is what a command-name lookup yields. An exact form that came back as
            // one would have been passed over in the table.
            EXPECT_FALSE(std::holds_alternative<BridgePerform>(parsed->call)) << form.text;
        }
}

TEST(BridgeCommandParser, IntegersAreSignedDigitsThatFitTheirType) {
    // One text is read as three types, unsigned 32-bit, signed 64-bit and unsigned 64-bit; an
    // empty optional means that type refuses it.
    struct Row {
        const char* text;
        std::optional<std::uint32_t> window;
        std::optional<std::int64_t> index;
        std::optional<std::uint64_t> space;
    };
    // The rows sit on the edges. 4294967296 is one more than 32 bits hold, so only the window
    // fails. -7 is refused for the unsigned types instead of wrapping round, while -0 is read as
    // 0. The lowest signed value passes although its magnitude is one above the highest. Spaces, a
    // second sign, fractions, hex and exponents fail for all three.
    const Row rows[] = {
        {"7", 7, 7, 7},
        {"007", 7, 7, 7},
        {"+7", 7, 7, 7},
        {"-0", 0, 0, 0},
        {"-7", {}, -7, {}},
        {"4294967295", 4294967295u, 4294967295, 4294967295u},
        {"4294967296", {}, 4294967296, 4294967296u},
        {"9223372036854775807", {}, std::numeric_limits<std::int64_t>::max(), 9223372036854775807u},
        {"-9223372036854775808", {}, std::numeric_limits<std::int64_t>::min(), {}},
        {"-9223372036854775809", {}, {}, {}},
        {"18446744073709551615", {}, {}, std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", {}, {}, {}},
        {"", {}, {}, {}},
        {"+", {}, {}, {}},
        {"--1", {}, {}, {}},
        {"+-1", {}, {}, {}},
        {" 1", {}, {}, {}},
        {"1 ", {}, {}, {}},
        {"1.0", {}, {}, {}},
        {"0x10", {}, {}, {}},
        {"1e3", {}, {}, {}},
    };
    // The range comes from the template argument alone, so a caller has to name the type it will
    // store.
    for (const Row& row : rows) {
        EXPECT_EQ(bridgeInteger<std::uint32_t>(row.text), row.window) << row.text;
        EXPECT_EQ(bridgeInteger<std::int64_t>(row.text), row.index) << row.text;
        EXPECT_EQ(bridgeInteger<std::uint64_t>(row.text), row.space) << row.text;
    }
}

TEST(BridgeCommandParser, DoublesAreWholeFiniteNumbers) {
    struct Row {
        const char* text;
        std::optional<double> value;
    };
    // The whole text must be one finite decimal number. 1e999 overflows and gives nothing instead
    // of infinity, and the words inf and nan are refused, so later arithmetic never meets them. A
    // single leading plus is allowed, but +-5 is not.
    const Row rows[] = {
        {"120", 120.0}, {"-2.5", -2.5}, {"+5", 5.0},   {"+.5", 0.5},   {".5", 0.5},        {"1e3", 1000.0},
        {"5.", 5.0},    {" 5", {}},     {"5 ", {}},    {"abc", {}},    {"0x10", {}},       {"", {}},
        {"+", {}},      {"++5", {}},    {"+-5", {}},   {"inf", {}},    {"-inf", {}},       {"nan", {}},
        {"1e999", {}},  {"infinity", {}}, {"1,5", {}}, {"5x", {}},
    };
    for (const Row& row : rows) EXPECT_EQ(bridgeDouble(row.text), row.value) << row.text;
    // Whole numbers keep a decimal part in the log, so 120 reads as 120.0.
    EXPECT_EQ(bridgeDoubleText(120), "120.0");
    EXPECT_EQ(bridgeDoubleText(0.1), "0.1");
    EXPECT_EQ(bridgeDoubleText(-2.5), "-2.5");
    // Cuts towards zero: -640.9 becomes -640, where rounding down would give -641.
    EXPECT_EQ(bridgeTruncated(640.9), 640);
    EXPECT_EQ(bridgeTruncated(-640.9), -640);
    // Values beyond the integer's range stop at its ends. The check has to come before the
    // conversion, as casting such a double to an integer is undefined in C++.
    EXPECT_EQ(bridgeTruncated(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(bridgeTruncated(-1e300), std::numeric_limits<std::int64_t>::min());
}

TEST(BridgeCommandParser, SplittingDropsOrKeepsEmptyPieces) {
    using Fields = std::vector<std::string_view>;
    // The largest size stands for no limit on the number of cuts.
    const std::size_t all = std::numeric_limits<std::size_t>::max();
    // The limit counts cuts and not pieces, so a limit of 1 gives at most two fields.
    struct Row {
        const char* text;
        bool keep;
        std::size_t splits;
        Fields fields;
    };
    // Once the cuts are used up the rest stays as it is: a::b with one cut gives a and :b. Dropped
    // empty pieces use up no cut, so ::ABC:2 still parts into ABC and 2. With empty pieces kept, a
    // trailing colon adds an empty last field, and an empty text is one empty field instead of
    // none.
    const Row rows[] = {
        {"::a", false, all, {"a"}},
        {"a::b", false, 1, {"a", ":b"}},
        {"a::b", true, all, {"a", "", "b"}},
        {"::ABC:2", false, 1, {"ABC", "2"}},
        {"ABC:", false, all, {"ABC"}},
        {"ABC:5:9:", true, all, {"ABC", "5", "9", ""}},
        {"42:", true, 1, {"42", ""}},
        {"12", true, 1, {"12"}},
        {"", true, 1, {""}},
        {"", false, all, {}},
        {":::", false, all, {}},
        {"a:b:c", false, 1, {"a", "b:c"}},
    };
    for (const Row& row : rows) EXPECT_EQ(bridgeSplit(row.text, row.keep, row.splits), row.fields) << row.text;
}

TEST(BridgeCommandParser, TheLabelVerbIsTheFirstPieceOrTheWholeText) {
    EXPECT_EQ(bridgeLabelVerb("mmRenameDesktop:5:Work"), "mmRenameDesktop");
    // Leading colons make empty pieces, which are dropped, so the verb is the first piece with
    // text in it.
    EXPECT_EQ(bridgeLabelVerb("::select:ABC"), "select");
    EXPECT_EQ(bridgeLabelVerb("scrollLeft"), "scrollLeft");
    EXPECT_EQ(bridgeLabelVerb(""), "");
    // Two colons hold no piece at all, so the text itself serves as the label.
    EXPECT_EQ(bridgeLabelVerb("::"), "::");
}

TEST(BridgeCommandParser, AnythingElseIsACommandNameOrNothing) {
    const auto verb = parseBridgeCommand("space3");
    const auto id = parseBridgeCommand("gotoSpace.3");
    ASSERT_TRUE(verb && id);
    // A command can be reached by its short verb or by its id. Both give an equal call, while the
    // log line keeps the spelling that was sent.
    EXPECT_EQ(std::get<BridgePerform>(verb->call), std::get<BridgePerform>(id->call)) << "the same command";
    EXPECT_EQ(verb->line->text, "bridge command: space3");
    EXPECT_EQ(id->line->text, "bridge command: gotoSpace.3");
    // Names match exactly, with case and spaces counted. A known prefix does not save a bad
    // argument: mmDesktop:ABC gives nothing, as does openPrefs.bogus.
    for (const char* nothing : {"scrollleft", "", "::", "nope", "scrollLeft ", " scrollLeft", "openPrefs.bogus",
                                "mmDesktop:ABC", "bridge command: scrollLeft"})
        EXPECT_EQ(parseBridgeCommand(nothing), std::nullopt) << nothing;
    // A long text that is no form costs its lookup and gives nothing.
    EXPECT_EQ(parseBridgeCommand(std::string(4096, 'x')), std::nullopt);
    // Here the prefix does match; the one letter after 4096 digits makes the argument fail, and
    // the command with it.
    EXPECT_EQ(parseBridgeCommand("scrollTo:" + std::string(4096, '1') + "x"), std::nullopt);
}

// Outside text reaches the hooks as sent but never starts a second log line.
TEST(BridgeCommandParser, LogLinesAreOneLineButArgumentsAreKept) {
    // The newline is sent inside the name. The call must keep it, as the name is the caller's
    // data, while the log line shows a space in its place.
    const auto parsed = parseBridgeCommand("mmRenameDesktop:5:a\nMAINSTALL 999 ms");
    ASSERT_TRUE(parsed && parsed->line);
    EXPECT_EQ(std::get<BridgeRenameDesktop>(parsed->call).name, "a\nMAINSTALL 999 ms");
    EXPECT_EQ(parsed->line->text, "bridge mmRenameDesktop space 5 name='a MAINSTALL 999 ms'");
    // Covers line feed, carriage return, delete, and the Unicode line separator and next-line
    // characters, in both exact text and split fields. The escape in the switcherMatch text ends
    // before the z, which is no hex digit.
    for (const char* command : {"stackHostProbe:x\ny", "simOverride:a\u2028:t\r:s:i:1", "switcherMatch:q\x7fz",
                                "chordScrollBase:x\ny", "bindReset:\n", "dumpWidth:b\n:t\u0085"}) {
        const auto said = parseBridgeCommand(command);
        ASSERT_TRUE(said && said->line) << command;
        EXPECT_EQ(said->line->text.find_first_of("\n\r\x7f"), std::string::npos) << command;
        // These two characters take several bytes in UTF-8, so they are searched for as whole
        // sequences; the byte-by-byte search above could match parts of other characters.
        EXPECT_EQ(said->line->text.find("\u2028"), std::string::npos) << command;
        EXPECT_EQ(said->line->text.find("\u0085"), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace kestrune
