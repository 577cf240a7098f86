/*
 * Runs recoverFrames over stored records in a simulated desktop and checks which records go, which
 * stay and where the windows end up. A test builds a record with recordOf, may alter it or make
 * some system call fail, writes it with leave and calls recover. leave has to come before the
 * store's first use, since that use loads the records. Afterwards the log says why records were
 * kept, pending gives those still held, and the call journal shows what was read or written. The
 * last test stores nothing and calls restoreRecordedFrame directly.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXPrivate/AXPrivate.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Frame recovery over the records an earlier run left: which windows are
// judged gone, which cannot be judged, and how a live one comes back into
// its own display's visible frame, on a display of 1440 × 900 (menu bar 25,
// no Dock: the visible frame is 0, 25, 1440, 875).

namespace kestrune {
namespace {

// The same string is the display's uuid in passScenario, and recordOf writes it into its records.
// Changing it in one place alone would leave records that point to a display the scenario does not
// have.
constexpr const char* passDisplay = "RRRRRRRR-1440";

// At x = 1439, windows 11 and 21 keep one column of the 1440-point display, so coming back needs a
// move. 12 already stands at the default home of recordOf, and 13 fills the display on the
// full-screen Space. The shortfall of 0.5 makes 502 settle half a point smaller than it is asked
// to.
constexpr const char* passScenario = R"({ "format": 1,
  "displays": [
    { "id": 1, "uuid": "RRRRRRRR-1440", "frame": [0, 0, 1440, 900], "menuBar": 25,
      "desktops": [1, { "id": 3, "type": "fullScreen" }], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "windows": [
        { "id": 11, "element": 1, "title": "parked", "frame": [1439, 100, 800, 600], "spaces": [1] },
        { "id": 12, "element": 2, "title": "home", "frame": [100, 100, 800, 600], "spaces": [1] },
        { "id": 13, "element": 3, "title": "full", "frame": [0, 0, 1440, 900], "spaces": [3] } ] },
    { "pid": 502, "bundle": "com.example.cells", "name": "Cells", "behaviour": { "shortfall": 0.5 },
      "windows": [ { "id": 21, "element": 1, "title": "cells", "frame": [1439, 100, 800, 600], "spaces": [1] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

std::string untrustedPassScenario() {
    std::string text = passScenario;
    // Must match passScenario letter for letter: if it is not found, find gives npos and replace
    // throws std::out_of_range, so the permission cannot stay granted unnoticed.
    const std::string granted = R"("accessibility": ["org.kestrune.Kestrune"])";
    text.replace(text.find(granted), granted.size(), R"("accessibility": [])");
    return text;
}

using FrameRecord = WindowFrameRecovery::Record;

/// The program after a run that parked or trimmed windows and ended without
/// bringing them back: their records are in the standard store, which the
/// first use of the process's store loads.
struct PassProgram : ManagerProgram {
    explicit PassProgram(const std::string& scenario = passScenario) : ManagerProgram("", {}, scenario) {}

    /// The record the program makes for `window` of `pid` (its element
    /// `element`) on Desktop 1, with `home`.
    FrameRecord recordOf(WindowNumber window, Pid pid, std::uint64_t element, Rect home = Rect{100, 100, 800, 600}) {
        return run([&](WindowManager&) {
            FrameRecord record;
            record.windowID = window;
            record.pid = pid;
            // The start time, together with the pid, tells this process from a later one with the
            // same number. Cases below shift or remove it to see what is decided then.
            record.start = host->processInfo().processStamp(pid);
            record.reference = tokenOf(pid, element);
            record.home = home;
            record.displayUUID = passDisplay;
            record.spaceID = 1;
            return record;
        });
    }
    Bytes tokenOf(Pid pid, std::uint64_t element) {
        const auto token = context->axPrivate().axRemoteTokenCreate(AXElement{pid, element, 0});
        return token ? Bytes(token->begin(), token->end()) : Bytes{};
    }
    void leave(const std::vector<FrameRecord>& records) {
        run([&](WindowManager&) {
            // Everything stored under the payload key is replaced, so a test passes its records in
            // one call; a second call would drop those of the first. Each record's key is its
            // window number in decimal, the form in which pending gives it back.
            WindowFrameRecovery::Payload payload{context->currentSessionEpoch(), {}};
            for (const auto& record : records) payload.records[std::to_string(record.windowID)] = record;
            const std::string text = *payload.encodeText();
            host->defaults().userDefaults().standard()->setObject(WindowFrameRecovery::payloadKey,
                                                                  PlistValue(PlistData(text.begin(), text.end())));
            return true;
        });
    }
    bool recover() { return run([](WindowManager& wm) { return wm.recoverFrames(); }); }
    std::vector<std::string> pending() {
        return run([&](WindowManager&) {
            std::vector<std::string> out;
            for (const auto& [key, record] : context->windowFrameRecovery().records()) out.push_back(key);
            return out;
        });
    }
    /// The log lines that hold `text`, from it on (after the level, when it
    /// names one) to the end of the line.
    std::vector<std::string> lines(std::string_view text) const {
        std::vector<std::string> out;
        for (const auto& line : context->logger().tailSnapshot()) {
            // A search that begins at the level and one that begins after it give the same text,
            // because the six characters of the level are cut off. A test can thus pick out the
            // warnings and still compare plain messages.
            const auto at = line.find(text);
            if (at == std::string::npos) continue;
            std::string rest = line.substr(at);
            if (rest.rfind("WARN  ", 0) == 0 || rest.rfind("INFO  ", 0) == 0) rest.erase(0, 6);
            while (!rest.empty() && rest.back() == '\n') rest.pop_back();
            out.push_back(rest);
        }
        return out;
    }
    /// Calls of Accessibility, the window server and its bridge from `first` on.
    std::vector<std::string> platformCalls(std::size_t first) const {
        std::vector<std::string> out;
        const auto entries = world.journal().entries(host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            for (const char* prefix : {"ax.", "ws.", "bridge.", "graphics."})
                if (entries[i].method.rfind(prefix, 0) == 0) out.push_back(entries[i].text());
        return out;
    }
    Rect frameOf(WindowNumber window) { return world.window(window).window->frame; }
    std::size_t writes(std::size_t first) const {
        std::size_t n = 0;
        for (const auto& call : calls("ax.setAttribute", first))
            n += call.find("\"AXPosition\"") != std::string::npos || call.find("\"AXSize\"") != std::string::npos;
        return n;
    }
};

TEST(FrameRecoveryPass, WithoutTrustRecordsAreNeverJudgedAndAnUnreadableStoreIsNeverTouched) {
    {
        PassProgram program(untrustedPassScenario());
        // The store is used once before the journal is marked, so that whatever its first use
        // calls is not mistaken for work done by recover on an empty store.
        program.run([&](WindowManager&) { return program.context->windowFrameRecovery().readable(); });
        const std::size_t first = program.journalSize();
        EXPECT_TRUE(program.recover()) << "nothing to judge";
        EXPECT_TRUE(program.lines("frame recovery").empty());
        EXPECT_EQ(program.platformCalls(first), std::vector<std::string>{}) << "an empty store is not looked into";
    }
    {
        PassProgram program(untrustedPassScenario());
        program.leave({program.recordOf(11, 501, 1)});
        // Without the permission the window cannot be judged, so the record stays although its
        // window is there. One line says so for the store as a whole, and no window is named.
        EXPECT_FALSE(program.recover());
        EXPECT_EQ(program.lines("frame recovery:"),
                  std::vector<std::string>{"frame recovery: UNKNOWN (Accessibility unavailable; recovery records remain)"});
        EXPECT_EQ(program.pending(), std::vector<std::string>{"11"});
        EXPECT_EQ(program.frameOf(11), (Rect{1439, 100, 800, 600}));
    }
    {
        PassProgram program;
        program.run([&](WindowManager&) {
            const std::string text = "{not json";
            program.host->defaults().userDefaults().standard()->setObject(
                WindowFrameRecovery::payloadKey, PlistValue(PlistData(text.begin(), text.end())));
            return true;
        });
        EXPECT_FALSE(program.recover());
        EXPECT_EQ(program.lines("frame recovery:"),
                  std::vector<std::string>{"frame recovery: recovery records unreadable"});
        EXPECT_EQ(program.frameOf(11), (Rect{1439, 100, 800, 600}));
    }
}

// Whether the record's window still exists in the same process: only a
// definite "no" forgets a record, and only a definite "yes" lets the window
// be read.
TEST(FrameRecoveryPass, ARecordIsForgottenOnlyForAWindowThatIsGoneAndKeptWhileItCannotBeJudged) {
    struct Case {
        const char* label;
        std::function<void(PassProgram&, FrameRecord&)> arrange;
        bool judgedLive;  // the window is read through its token
        bool kept;
    };
    const auto signalZero = [](const char* answer) {
        return [answer](PassProgram& p, FrameRecord&) {
            p.fault("process.signalZero", {{"target", "501"}}, (std::string("value:\"") + answer + "\"").c_str());
        };
    };
    const Case cases[] = {
        {"the process exists", signalZero("exists"), true, false},
        {"the probe fails otherwise: the start time decides", signalZero("otherError"), true, false},
        {"the process has exited", signalZero("noSuchProcess"), false, false},
        {"the window now belongs to another process",
         [](PassProgram& p, FrameRecord& r) {
             // The record gets the pid and the true start time of 502, so the process itself
             // matches. What does not match is the owner of window 12, which is still 501.
             r.pid = 502;
             r.start = p.run([&](WindowManager&) { return p.host->processInfo().processStamp(502); });
         },
         false, false},
        {"a pid reused by a process started later",
         [](PassProgram&, FrameRecord& r) { r.start->seconds -= 60; }, false, false},
        {"the window list unreadable, the owner unknown",
         [](PassProgram& p, FrameRecord&) { p.fault("graphics.windowList", {{"options", "8"}}, "null"); }, false,
         true},
        {"no start time, the launch date the same",
         [](PassProgram& p, FrameRecord& r) {
             // Without a start time the launch date has to identify the process. An equal date
             // does so here, while the next case moves it back by five seconds and so describes
             // another process.
             r.start.reset();
             r.launchedAt = p.run([&](WindowManager&) { return p.host->workspace().application(501)->launchDate; });
         },
         true, false},
        {"no start time, another launch date",
         [](PassProgram& p, FrameRecord& r) {
             r.start.reset();
             r.launchedAt = *p.run([&](WindowManager&) { return p.host->workspace().application(501)->launchDate; }) -
                            std::chrono::seconds(5);
         },
         false, false},
        {"no start time and no launch date", [](PassProgram&, FrameRecord& r) { r.start.reset(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PassProgram program;
        // 12 stands at its recorded home, so a live window loses its record without moving, and a
        // gone one loses it too. recover and pending look alike for both; the number of tokens
        // turned into elements tells them apart.
        FrameRecord record = program.recordOf(12, 501, 2);
        c.arrange(program, record);
        program.leave({record});
        const std::size_t first = program.journalSize();
        EXPECT_EQ(program.recover(), !c.kept);
        EXPECT_EQ(program.calls("ax.createWithRemoteToken", first).size(), c.judgedLive ? 1u : 0u);
        EXPECT_EQ(program.pending(), c.kept ? std::vector<std::string>{"12"} : std::vector<std::string>{});
        EXPECT_EQ(program.lines("WARN  frame recovery:"),
                  c.kept ? std::vector<std::string>{"frame recovery: wid=12 identity or frame unreadable"}
                         : std::vector<std::string>{});
        // A record that cannot be judged is counted both as pending and as failed; unowned is kept
        // for windows whose Desktop is unknown.
        EXPECT_EQ(program.lines("INFO  frame recovery:").back(),
                  c.kept ? "frame recovery: 1 pending, 1 failed, 0 unowned" : "frame recovery: 0 pending, 0 failed, 0 unowned");
        EXPECT_EQ(program.frameOf(12), (Rect{100, 100, 800, 600}));
    }
}

// A live window is read again through its token, and anything it cannot
// confirm keeps its record: the window is left where it is.
TEST(FrameRecoveryPass, ALiveWindowThatCannotBeReadOrPlacedKeepsItsRecordAndStays) {
    struct Case {
        const char* label;
        std::function<void(PassProgram&, FrameRecord&)> arrange;
        std::string line;
    };
    const std::string unreadable = "frame recovery: wid=11 identity or frame unreadable";
    // A token of element 99 leads nowhere, as 501 has elements 1 to 3 in the scenario; a token of
    // element 2 does resolve, but to window 12. Both give the same message as a failed read,
    // because neither confirms window 11.
    const Case cases[] = {
        {"a token that no longer resolves", [](PassProgram& p, FrameRecord& r) { r.reference = p.tokenOf(501, 99); },
         unreadable},
        {"a token that makes an element of another window",
         [](PassProgram& p, FrameRecord& r) { r.reference = p.tokenOf(501, 2); }, unreadable},
        {"in native full screen",
         [](PassProgram& p, FrameRecord&) {
             p.fault("ax.copyAttribute", {{"window", "11"}, {"attribute", "AXFullScreen"}}, "value:true");
         },
         unreadable},
        {"full screen unreadable",
         [](PassProgram& p, FrameRecord&) {
             p.fault("ax.copyAttribute", {{"window", "11"}, {"attribute", "AXFullScreen"}}, "error:-25204");
         },
         unreadable},
        {"the frame unreadable",
         [](PassProgram& p, FrameRecord&) { p.fault("ax.copyMultipleAttributes", {{"window", "11"}}, "error:-25204"); },
         unreadable},
        {"the application ignores the write",
         [](PassProgram& p, FrameRecord&) { p.fault("ax.setAttribute", {{"window", "11"}}, "refuse:silent"); },
         "frame recovery: wid=11 restoration unconfirmed"},
        {"its Desktops unreadable",
         [](PassProgram& p, FrameRecord&) {
             p.fault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null");
         },
         "frame recovery: wid=11 native Desktop unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PassProgram program;
        // The home at x = 2000 lies off the display and the window stands at 1439, so recovery has
        // to move it. A restore that went through would put it at 640 (1440 less 800), which the
        // frame check below would notice.
        FrameRecord record = program.recordOf(11, 501, 1, Rect{2000, 100, 800, 600});
        c.arrange(program, record);
        program.leave({record});
        EXPECT_FALSE(program.recover());
        EXPECT_EQ(program.lines("WARN  frame recovery:"), std::vector<std::string>{c.line});
        EXPECT_EQ(program.pending(), std::vector<std::string>{"11"});
        EXPECT_EQ(program.frameOf(11), (Rect{1439, 100, 800, 600}));
    }
}

TEST(FrameRecoveryPass, AParkedWindowComesBackInsideAtItsRecordedSizeAndLosesItsRecord) {
    PassProgram program;
    // Parked to the right of their display, smaller than they were recorded.
    program.run([&](WindowManager&) {
        for (WindowNumber window : {11, 21}) program.world.window(window).window->frame = Rect{1439, 100, 700, 500};
        return true;
    });
    // Both homes reach past the right edge at 1440: one starts at 2000, the other ends at 1400 +
    // 800 = 2200. Neither can be used as it is, and both windows end at x = 640.
    program.leave({program.recordOf(11, 501, 1, Rect{2000, 100, 800, 600}),
                   program.recordOf(21, 502, 1, Rect{1400, 100, 800, 600})});
    const std::size_t first = program.journalSize();
    EXPECT_TRUE(program.recover());
    // Their origins moved inside: at the right edge, at 800 × 600.
    EXPECT_EQ(program.frameOf(11), (Rect{640, 100, 800, 600}));
    // Half a point short of what it was asked: accepted.
    EXPECT_EQ(program.frameOf(21), (Rect{640, 100, 799.5, 599.5}));
    EXPECT_TRUE(program.pending().empty());
    EXPECT_EQ(program.lines("frame recovery:"), std::vector<std::string>{"frame recovery: 0 pending, 0 failed, 0 unowned"});
    // One write of the store for both records forgotten, and none left in it.
    EXPECT_EQ(program.calls("defaults.save", first).size(), 1u);
    program.run([&](WindowManager&) {
        const auto stored = program.host->defaults().userDefaults().standard()->object(WindowFrameRecovery::payloadKey);
        EXPECT_TRUE(stored && WindowFrameRecovery::Payload::decode(*stored)->records.empty());
        return true;
    });
}

// The layout's frame recorded as home is one the application never lets its
// window take: back in view at the application's limit, it is home. Grown to
// a minimum past the display's bottom, it is moved back inside first.
TEST(FrameRecoveryPass, AWindowItsApplicationKeepsAtAnotherSizeThanItsHomeIsBackInViewAndLosesItsRecord) {
    // parked is where the window starts, home what the record asks for and back where it has to
    // end. min and max are the limits the simulated window keeps to when its size is written.
    struct Case {
        const char* label;
        std::optional<Size> min, max;
        Rect parked, home, back;
    };
    // The origin comes from the parked frame, not from home: x = 1439 becomes 640, not 100. In the
    // first case a height of 875 leaves just y = 25, and the limit then cuts the height to 500. In
    // the second, 500 + 300 stays above the bottom at 900, but the minimum height of 500 would
    // reach 1000, so y becomes 400.
    const Case cases[] = {
        {"kept smaller", std::nullopt, Size{800, 500}, Rect{1439, 100, 700, 500}, Rect{100, 25, 800, 875},
         Rect{640, 25, 800, 500}},
        {"kept larger", Size{800, 500}, std::nullopt, Rect{1439, 500, 800, 700}, Rect{100, 600, 800, 300},
         Rect{640, 400, 800, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PassProgram program;
        program.run([&](WindowManager&) {
            auto& window = *program.world.window(11).window;
            window.min = c.min;
            window.max = c.max;
            window.frame = c.parked;
            return true;
        });
        program.leave({program.recordOf(11, 501, 1, c.home)});
        EXPECT_TRUE(program.recover());
        EXPECT_EQ(program.frameOf(11), c.back);
        EXPECT_TRUE(program.pending().empty());
        // Neither window ends at its home's size, so this fails if a restore is confirmed by
        // comparing with home alone.
        EXPECT_TRUE(program.lines("restoration unconfirmed").empty());
    }
}

TEST(FrameRecoveryPass, AWindowAlreadyAtHomeIsNotWrittenAndLosesItsRecord) {
    PassProgram program;
    program.leave({program.recordOf(12, 501, 2)});
    const std::size_t first = program.journalSize();
    EXPECT_TRUE(program.recover());
    // No position or size call at all: the match with home has to be found by reading the frame,
    // before any write.
    EXPECT_EQ(program.writes(first), 0u);
    EXPECT_TRUE(program.pending().empty());
}

// Answering false for AXFullScreen gets 13 past the full-screen check, which would otherwise
// report it as unreadable. Its Space is then what stops it, and it is counted as unowned, not as
// failed.
TEST(FrameRecoveryPass, AWindowWhoseOwnDesktopCannotBeToldIsCountedUnownedAndNeverMoved) {
    PassProgram program;
    // 13 is only on the full-screen Space, though not in full screen itself;
    // 12's record holds the token of 11.
    program.fault("ax.copyAttribute", {{"window", "13"}, {"attribute", "AXFullScreen"}}, "value:false");
    FrameRecord failing = program.recordOf(12, 501, 2);
    failing.reference = program.tokenOf(501, 1);
    program.leave({failing, program.recordOf(13, 501, 3, Rect{2000, 100, 800, 600})});
    EXPECT_FALSE(program.recover());
    EXPECT_EQ(program.lines("WARN  frame recovery:"),
              (std::vector<std::string>{"frame recovery: wid=12 identity or frame unreadable",
                                        "frame recovery: wid=13 native Desktop unknown"}));
    // Pending covers both records, while failed and unowned split them: 12 is the one and 13 the
    // other.
    EXPECT_EQ(program.lines("INFO  frame recovery:"),
              std::vector<std::string>{"frame recovery: 2 pending, 1 failed, 1 unowned"});
    EXPECT_EQ(program.pending(), (std::vector<std::string>{"12", "13"}));
    EXPECT_EQ(program.frameOf(13), (Rect{0, 0, 1440, 900}));
}

// The single-window restore frame recovery, the hand-back and a host's release use.
TEST(FrameRecoveryPass, ARestoreNeverMovesAWindowItCannotPlaceAndWritesOnlyWhatChanges) {
    struct Case {
        const char* label;
        std::function<void(PassProgram&)> arrange;
        std::optional<Size> restoringSize;
        bool restored;
        std::size_t positionWrites;
        std::size_t sizeWrites;
    };
    const Case cases[] = {
        {"its size kept: only the position is written", {}, std::nullopt, true, 1, 0},
        {"a size asked: the frame is written, its size a second time", {}, Size{700, 500}, true, 2, 2},
        {"in native full screen",
         [](PassProgram& p) {
             p.fault("ax.copyAttribute", {{"window", "11"}, {"attribute", "AXFullScreen"}}, "value:true");
         },
         std::nullopt, false, 0, 0},
        {"on a full-screen Space too",
         [](PassProgram& p) {
             // The window stays on Desktop 1 as well. Having a Desktop among its Spaces is
             // therefore not enough; the full-screen Space beside it has to stop the restore.
             p.run([&](WindowManager&) { return p.world.addWindowToSpace(11, 3, false); });
             p.fault("ax.copyAttribute", {{"window", "11"}, {"attribute", "AXFullScreen"}}, "value:false");
         },
         std::nullopt, false, 0, 0},
        {"in a Space of a kind it cannot tell",
         [](PassProgram& p) {
             p.run([&](WindowManager&) { return p.world.addWindowToSpace(11, p.world.createContainer(), false); });
         },
         std::nullopt, false, 0, 0},
        {"its Desktops unreadable",
         [](PassProgram& p) {
             p.fault("bridge.performSync", {{"class", "SLSBridgedCopySpacesForWindowsOperation"}}, "null");
         },
         std::nullopt, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PassProgram program;
        // The first two cases have no arrange step, and calling an empty std::function would
        // throw.
        if (c.arrange) c.arrange(program);
        const std::size_t first = program.journalSize();
        // The present frame and the visible frame are handed in directly, so what is left for the
        // restore to find out is whether full screen or the window's Spaces forbid a move.
        const bool restored = program.run([&](WindowManager& wm) {
            return wm.restoreRecordedFrame(AXElement{501, 1, 0}, 501, 11, std::nullopt, c.restoringSize,
                                           Rect{1439, 100, 800, 600}, Rect{0, 25, 1440, 875}, 1.0);
        });
        EXPECT_EQ(restored, c.restored);
        std::size_t positions = 0, sizes = 0;
        for (const auto& call : program.calls("ax.setAttribute", first)) {
            positions += call.find("\"AXPosition\"") != std::string::npos;
            sizes += call.find("\"AXSize\"") != std::string::npos;
        }
        EXPECT_EQ(positions, c.positionWrites);
        EXPECT_EQ(sizes, c.sizeWrites);
        // x is the right edge less the width: 1440 − 700 = 740 with the size asked for, 1440 − 800
        // = 640 with the window's own. y = 100 already fits in both.
        const Rect size = c.restoringSize ? Rect{{740, 100}, *c.restoringSize} : Rect{640, 100, 800, 600};
        EXPECT_EQ(program.frameOf(11), (c.restored ? size : Rect{1439, 100, 800, 600}));
    }
}

}  // namespace
}  // namespace kestrune
