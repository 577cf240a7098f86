/*
 * Asks the window manager whether a title rule ignores a window, over a simulated desktop, and
 * checks both the verdict and the record it leaves in the model. A verdict is true when a rule
 * ignores the window and empty when nothing decides. The tests plant state first (a record, a new
 * title, a fault), then ask, then read the record back; where cost matters they also look at the
 * call journal and the uptime. No test shares a program with another, so records, faults and clock
 * start afresh.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// One display with two Desktops. The editor's rule ignores windows titled
// "Else…": "notes.md" shows, "Elsewhere" and "Deep" sit on the other Desktop
// (out of "AXWindows"), "Deep" behind an element id past the probe's reach.
// The viewer has no title rule. Every Accessibility call of the editor costs
// `latency` seconds.
std::string policyScenario(double latency = 0) {
    // The JSON is cut in two so that the latency can be put in as a number. std::to_string writes
    // six decimals, so 0.02 goes in as 0.020000 and anything below a microsecond is lost.
    return std::string(R"({ "format": 1,
  "displays": [ { "id": 1, "uuid": "AAAAAAAA-1111", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor", "latency": )") +
           std::to_string(latency) + R"(,
      "windows": [
        { "id": 11, "element": 7, "title": "notes.md", "frame": [40, 60, 900, 700] },
        { "id": 13, "element": 9, "title": "Elsewhere", "frame": [0, 30, 400, 300], "spaces": [2] },
        { "id": 14, "element": 10, "title": "Elsewhere too", "frame": [0, 30, 400, 300], "spaces": [2] },
        { "id": 15, "element": 11, "title": "Else again", "frame": [0, 30, 400, 300], "spaces": [2] },
        { "id": 16, "element": 5000, "title": "Deep", "frame": [0, 30, 400, 300], "spaces": [2] } ] },
    { "pid": 502, "bundle": "com.example.viewer", "name": "Viewer",
      "windows": [ { "id": 41, "element": 1, "title": "photo", "frame": [500, 100, 300, 300] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";
}

// The ^ anchors the match at the start: "Else again" is ignored, while "Report", the title the
// tests switch windows to, is not. That change turns a true verdict into an empty one.
const std::string elseRule =
    "config-version = 2\n[[rules]]\nbundle-id = \"com.example.editor\"\ntitle-regex = \"^Else\"\nignore = true\n";

// Access to the manager and its model goes through `run`, which hands the manager to the lambda
// and returns the lambda's result. `retitle` changes the simulated window alone and leaves any
// record as it was, which lets a test set a stored title against the real one.
class PolicyProgram : public ManagerProgram {
public:
    explicit PolicyProgram(const std::string& config = elseRule, double latency = 0)
        : ManagerProgram(config, {}, policyScenario(latency)) {}

    RunningApp app(Pid pid) {
        // The lookup is dereferenced at once, so the pid must be that of a running application:
        // 501 or 502 in this scenario.
        return run([&](WindowManager&) { return *host->workspace().application(pid); });
    }
    /// One verdict with a deadline of its own.
    std::optional<bool> verdict(Pid pid, WindowNumber wid, std::optional<std::string> title = std::nullopt,
                                std::optional<AXElement> element = std::nullopt) {
        // Starts empty on each call, so no budget carries over from one verdict to the next. Tests
        // that need a shared or spent budget call the other overload.
        std::optional<double> deadline;
        return verdict(pid, wid, title, element, deadline);
    }
    std::optional<bool> verdict(Pid pid, WindowNumber wid, std::optional<std::string> title,
                                std::optional<AXElement> element, std::optional<double>& deadline) {
        // The deadline goes on by reference: an empty one is filled in by the verdict, and passing
        // the same variable again makes later windows share what is left of it.
        const RunningApp owner = app(pid);
        return run([&](WindowManager& wm) { return wm.contentPolicyVerdict(owner, wid, title, element, deadline); });
    }
    std::optional<ContentPolicyTitle> record(WindowNumber wid) {
        return run([&](WindowManager& wm) -> std::optional<ContentPolicyTitle> {
            // Uses find and not operator[], which would insert an empty record and change the very
            // state being checked.
            const auto found = wm.model.contentPolicyTitles.find(wid);
            if (found == wm.model.contentPolicyTitles.end()) return std::nullopt;
            return found->second;
        });
    }
    void setRecord(WindowNumber wid, ContentPolicyTitle record) {
        run([&](WindowManager& wm) {
            // Replaces any record already held for the number, and asks for no verdict in doing
            // so.
            wm.model.contentPolicyTitles[wid] = record;
            return true;
        });
    }
    Bytes token(Pid pid, std::uint64_t element) {
        // Converted to Bytes, the form a record stores its reference in. Comparing whole records
        // therefore also checks which element was reached: token(501, 9) stands for window 13.
        const RemoteToken bytes = remoteToken(pid, element);
        return Bytes(bytes.begin(), bytes.end());
    }
    void retitle(WindowNumber wid, std::string title) { world.window(wid).window->title = std::move(title); }
};

TEST(ContentPolicy, AnApplicationWithoutTitleRulesKeepsNoRecord) {
    PolicyProgram program;
    // Planted so that the test sees the verdict remove a record, and not merely fail to make one.
    program.setRecord(41, ContentPolicyTitle{502, program.token(502, 1), "photo", true});
    EXPECT_EQ(program.verdict(502, 41, std::string("photo"), AXElement{502, 1, 0}), std::nullopt);
    EXPECT_FALSE(program.record(41));

    // A pattern the rules' own validation refuses makes no application title-sensitive and matches nothing.
    PolicyProgram invalid("config-version = 2\n[[rules]]\nbundle-id = \"com.example.editor\"\ntitle-regex = \"([\"\n"
                          "ignore = true\n");
    // The title is the pattern's own text, so treating the broken pattern as a literal string
    // would show up as true here.
    EXPECT_NE(invalid.verdict(501, 11, std::string("(["), AXElement{501, 7, 0}), true);
    EXPECT_FALSE(invalid.record(11));
}

TEST(ContentPolicy, AGivenTitleAndElementAreRecordedWithoutReadingTheTitle) {
    PolicyProgram program;
    // Counting starts at this mark, which leaves out the calls made while the program started.
    const std::size_t first = program.journalSize();
    EXPECT_EQ(program.verdict(501, 13, std::string("Elsewhere"), AXElement{501, 9, 0}), true);
    EXPECT_EQ(program.record(13), (ContentPolicyTitle{501, program.token(501, 9), "Elsewhere", true}));
    EXPECT_EQ(program.count("ax.copyAttribute", first), 0u);
    // A record for the number held by another process goes before anything
    // else; the window's own is made in its place. A title no rule decides is unknown.
    program.setRecord(11, ContentPolicyTitle{999, program.token(999, 7), "Elsewhere", true});
    // No element is passed this time, yet the new record holds the token of element 7, the one the
    // scenario gives window 11.
    EXPECT_EQ(program.verdict(501, 11, std::string("notes.md")), std::nullopt);
    EXPECT_EQ(program.record(11), (ContentPolicyTitle{501, program.token(501, 7), "notes.md", std::nullopt}));
}

TEST(ContentPolicy, AWindowOnAnotherDesktopIsReadThroughItsToken) {
    PolicyProgram program;
    // Nothing holds an element: the probe finds it by token and reads its title.
    EXPECT_EQ(program.verdict(501, 13), true);
    EXPECT_EQ(program.record(13), (ContentPolicyTitle{501, program.token(501, 9), "Elsewhere", true}));
    // The title changes off-desktop: the stored token reads it again, and no rule ignores it now.
    program.retitle(13, "Report");
    // Empty and not false: no rule speaks about "Report". The record stays all the same, with the
    // new title and no verdict.
    EXPECT_EQ(program.verdict(501, 13), std::nullopt);
    EXPECT_EQ(program.record(13), (ContentPolicyTitle{501, program.token(501, 9), "Report", std::nullopt}));
    // An element past the probe's reach is not found: unknown, and no record.
    EXPECT_EQ(program.verdict(501, 16), std::nullopt);
    EXPECT_FALSE(program.record(16));
}

TEST(ContentPolicy, AManagedWindowsKnownTitleStandsInForATitleThatCannotBeRead) {
    PolicyProgram program;
    // Gives the manager a window of its own for number 13, with a remembered title, on the canvas
    // of the first display.
    program.run([](WindowManager& wm) {
        auto window = ManagedWindow::create(*wm.context().host().workspace().application(501), AXElement{501, 9, 0}, 13,
                                            "Elsewhere", 700);
        window->lastKnownTitle = "Elsewhere";
        wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), displayA))->first->windows.push_back(window);
        return true;
    });
    // With the real title now "Report", a true verdict can only come from the remembered
    // "Elsewhere"; a successful read would have given an empty one.
    program.retitle(13, "Report");
    program.fault("ax.copyAttribute", {{"window", "13"}, {"attribute", "AXTitle"}}, "hung");
    const auto uptime = [&] { return program.run([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); }); };
    const double start = uptime();
    EXPECT_EQ(program.verdict(501, 13), true);
    EXPECT_EQ(program.record(13), (ContentPolicyTitle{501, program.token(501, 9), "Elsewhere", true}));
    // The hung application costs one short read, not the process-wide wait.
    EXPECT_LE(uptime() - start, 0.25 + 1e-6);
}

TEST(ContentPolicy, ATokenThatNoLongerReachesTheWindowDropsTheRecord) {
    // Each row faults one call made on the stored element. An answer that the element is invalid,
    // or belongs to window 14, proves the token useless, so record and verdict both go. A timeout
    // proves nothing about the element, so the stored verdict stands.
    struct Case {
        const char* name;
        const char* on;
        const char* effect;
        std::optional<bool> answer;
        bool kept;
    } cases[] = {
        {"invalid element", "ax.pidOf", "error:-25202", std::nullopt, false},
        {"invalid element on the window read", "ax.windowNumber", "error:-25202", std::nullopt, false},
        {"another window's number", "ax.windowNumber", "value:14", std::nullopt, false},
        {"a read that timed out keeps it", "ax.pidOf", "error:-25204", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new program for each row keeps one row's fault and record out of the next.
        PolicyProgram program;
        const ContentPolicyTitle stored{501, program.token(501, 9), "Elsewhere", true};
        program.setRecord(13, stored);
        program.fault(c.on, {{"element", "9"}}, c.effect);
        EXPECT_EQ(program.verdict(501, 13), c.answer);
        if (c.kept) EXPECT_EQ(program.record(13), stored);
        else EXPECT_FALSE(program.record(13));
    }
}

TEST(ContentPolicy, ASpentBudgetAnswersFromWhatIsKnownWithoutReading) {
    PolicyProgram program;
    program.setRecord(13, ContentPolicyTitle{501, program.token(501, 9), "Elsewhere", true});
    // The record is now out of date, so the true verdict below shows that it was used without a
    // fresh read.
    program.retitle(13, "Report");
    // A deadline equal to the present uptime is already reached, so there is no time left for any
    // read.
    std::optional<double> past = program.run([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    const std::size_t first = program.journalSize();
    // Three degrees of knowledge: 13 answers from its record, 14 from the title passed in, and 15,
    // with neither, stays unknown.
    EXPECT_EQ(program.verdict(501, 13, std::nullopt, std::nullopt, past), true);
    EXPECT_EQ(program.verdict(501, 14, std::string("Elsewhere too"), std::nullopt, past), true);
    EXPECT_EQ(program.verdict(501, 15, std::nullopt, std::nullopt, past), std::nullopt);
    EXPECT_EQ(program.count("ax.createWithRemoteToken", first), 0u);
    EXPECT_EQ(program.count("ax.copyAttribute", first), 0u);
}

TEST(ContentPolicy, OnePassSharesThirtyMillisecondsOfRemoteReads) {
    // Each read of the editor costs 20 ms: the first window's reads spend the
    // budget and the others answer from their records.
    PolicyProgram program(elseRule, 0.02);
    // Element ids run alongside the window numbers: 13, 14 and 15 have 9, 10 and 11. After the new
    // title a window that is read answers empty and one that uses its record answers true, so the
    // answers show which were read.
    for (WindowNumber wid : {13u, 14u, 15u}) {
        program.setRecord(wid, ContentPolicyTitle{501, program.token(501, 9 + (wid - 13)), "Elsewhere", true});
        program.retitle(wid, "Report");
    }
    const double start = program.run([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    // One variable for all three calls, so the windows draw on a single budget.
    std::optional<double> deadline;
    std::vector<std::optional<bool>> answers;
    for (WindowNumber wid : {13u, 14u, 15u}) answers.push_back(program.verdict(501, wid, std::nullopt, std::nullopt, deadline));
    ASSERT_TRUE(deadline);
    // The first verdict sets the deadline, 30 ms after the uptime at which it began, and the later
    // ones leave it alone.
    EXPECT_DOUBLE_EQ(*deadline, start + 0.03);
    // At 20 ms a call, a second call already ends at 40 ms, past the deadline. Window 13 still
    // completes its read; 14 and 15 begin too late.
    EXPECT_EQ(answers, (std::vector<std::optional<bool>>{std::nullopt, true, true}));
    EXPECT_EQ(program.record(13)->title, "Report");
    EXPECT_EQ(program.record(15)->title, "Elsewhere");
    const double end = program.run([](WindowManager& wm) { return wm.context().host().processInfo().uptime(); });
    // Past the deadline only the step under way finishes.
    EXPECT_LT(end - start, 0.03 + 0.05);
}

TEST(ContentPolicy, RecordsFollowTheRulesAndTheWindowList) {
    PolicyProgram program;
    // The stored verdict is false although the rule ignores "Elsewhere", so that working it out
    // again visibly changes it.
    const ContentPolicyTitle record{501, program.token(501, 9), "Elsewhere", false};
    // Builds an entry under the keys of the system window list. Without an owner the key is left
    // out altogether.
    const auto listed = [](WindowNumber wid, std::optional<std::int64_t> owner) {
        PlistDictionary entry{{"kCGWindowNumber", PlistValue(static_cast<std::int64_t>(wid))}};
        if (owner) entry.emplace("kCGWindowOwnerPID", PlistValue(*owner));
        return PlistValue(std::move(entry));
    };
    // A record goes only on evidence against it: its number is not in the list, or is there under
    // another process. No list, or an entry that names no owner, proves nothing and the record
    // stays.
    struct Case {
        const char* name;
        std::optional<PlistArray> list;
        bool kept;
    } cases[] = {
        {"no list", std::nullopt, true},
        {"not listed", PlistArray{listed(14, 501)}, false},
        {"listed for its process", PlistArray{listed(14, 501), listed(13, 501)}, true},
        {"listed for another process", PlistArray{listed(13, 777)}, false},
        {"listed without an owner", PlistArray{listed(13, std::nullopt)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(program.run([&](WindowManager& wm) {
            // A null pointer stands for no list, which must stay distinct from a list that lacks
            // the window.
            return wm.keepsContentPolicyTitle(13, record, c.list ? &*c.list : nullptr);
        }),
                  c.kept);
    }
    // Re-evaluated under the current rules: a new verdict for the stored title.
    const auto again = program.run([&](WindowManager& wm) { return wm.reevaluatedContentPolicyTitle(record); });
    // Reference and title come through unchanged; only the verdict is new.
    EXPECT_EQ(again, (ContentPolicyTitle{501, record.reference, "Elsewhere", true}));

    // Without the title rule every record of the application goes.
    program.run([](WindowManager& wm) {
        // Must come after the checks above, which use the same program and depend on the rule.
        wm.rules->setRules({});
        return true;
    });
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.reevaluatedContentPolicyTitle(record); }));
    // The same call without a list kept the record while the rule was in place.
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.keepsContentPolicyTitle(13, record, nullptr); }));
}

TEST(ContentPolicy, APruneReadsTheWindowListOnceForEveryRecord) {
    PolicyProgram program;
    const auto listed = [](WindowNumber wid, std::int64_t owner) {
        return PlistValue(PlistDictionary{{"kCGWindowNumber", PlistValue(static_cast<std::int64_t>(wid))},
                                          {"kCGWindowOwnerPID", PlistValue(owner)}});
    };
    std::map<WindowNumber, ContentPolicyTitle> records;
    // The three records share one token and title, so what sets them apart below is their number
    // in the list.
    for (WindowNumber wid : {13, 14, 15}) records[wid] = ContentPolicyTitle{501, program.token(501, 9), "Else", true};
    // The viewer has no title rule: its record goes whatever the list says.
    records[41] = ContentPolicyTitle{502, program.token(502, 1), "photo", false};
    // 14's first entry names another process, and the first entry is the one that counts.
    const PlistArray list{listed(13, 501), listed(14, 777), listed(14, 501), listed(41, 502)};
    const auto kept = [&](const PlistArray* windowList) {
        return program.run([&](WindowManager& wm) {
            std::vector<WindowNumber> ids;
            for (const auto& [wid, record] : wm.pruneContentPolicyTitles(records, windowList)) ids.push_back(wid);
            return ids;
        });
    };
    // 13 is listed for its own process, 14 is first listed for 777, and 15 is not listed at all.
    EXPECT_EQ(kept(&list), (std::vector<WindowNumber>{13}));
    // Without a list those checks fall away, but 41 still goes because its application has no
    // title rule.
    EXPECT_EQ(kept(nullptr), (std::vector<WindowNumber>{13, 14, 15}));
}

TEST(ContentPolicy, ARecordOfAnApplicationThatQuitIsDropped) {
    PolicyProgram program;
    const ContentPolicyTitle record{501, program.token(501, 9), "Elsewhere", true};
    program.world.quit(501);
    // Lets the manager take in the quit before it is asked. The title rule is still in place, so
    // the record is dropped because its process is gone.
    program.world.runUntilIdle();
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.reevaluatedContentPolicyTitle(record); }));
    EXPECT_FALSE(program.run([&](WindowManager& wm) { return wm.keepsContentPolicyTitle(13, record, nullptr); }));
}

}  // namespace
}  // namespace kestrune
