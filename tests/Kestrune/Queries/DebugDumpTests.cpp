/*
 * Checks the text that the window manager's dump methods write to the log. A test sets up model
 * state, runs a dump through the fixture, then reads the log tail back as whole messages and
 * compares the newest one, or the group sharing a prefix. Dumps from earlier steps of a test stay
 * in the same log, so a check has to pick its message by prefix and position. The expected strings
 * also fix row order, spacing and the way line breaks inside names are flattened.
 */
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

struct Dumps : ::testing::Test {
    ManagerProgram program;

    /// The messages of the log entries that start with `prefix`, oldest first.
    /// The tail keeps a message's lines apart; lines without the time stamp
    /// continue the entry before them.
    std::vector<std::string> messages(std::string_view prefix) const {
        // Entries are rebuilt before the prefix filter runs, because filtering single lines would
        // lose the indented rows below a dump's first line.
        std::vector<std::string> entries;
        for (std::string line : program.context->logger().tailSnapshot()) {
            if (!line.empty() && line.back() == '\n') line.pop_back();
            // A line opens an entry if it starts with `[` and holds `] `. The cut drops those two
            // characters and six more, so an opening line needs at least six characters after `]
            // `, or substr throws. Dump rows start with two spaces and therefore never look like
            // an opening line. Continuation lines ahead of the first opening line are dropped.
            if (line.rfind("[", 0) == 0 && line.find("] ") != std::string::npos)
                entries.push_back(line.substr(line.find("] ") + 2 + 6));
            else if (!entries.empty())
                entries.back() += "\n" + line;
        }
        std::vector<std::string> out;
        for (const auto& entry : entries)
            if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
        return out;
    }
    std::string last(std::string_view prefix) const {
        const auto all = messages(prefix);
        // The placeholder makes a missing message fail as a readable mismatch; back() on an empty
        // vector would be undefined behaviour.
        return all.empty() ? "<none>" : all.back();
    }
    template <class F>
    void dump(F f) {
        // `run` passes on its callback's result, while the lambdas given to `dump` return nothing,
        // so the wrapper supplies a value.
        program.run([&](WindowManager& wm) {
            f(wm);
            return true;
        });
    }
};

TEST_F(Dumps, CanvasDumpOneLinePerConnectedCanvas) {
    dump([](WindowManager& wm) { wm.dumpCanvases(); });
    EXPECT_EQ(last("canvas dump:"), "canvas dump: (none)");

    program.place(11, 1, displayA);
    program.place(12, 2, displayA);
    dump([](WindowManager& wm) {
        // The canvas of space 3 has no windows and still gets a line with n=0. The one under
        // "GONE" belongs to no connected display and gets none.
        wm.model.canvases[SpaceKey{displayA, 3}] = std::make_shared<Canvas>(SpaceKey{displayA, 3});
        wm.model.canvases[SpaceKey{"GONE", 9}] = std::make_shared<Canvas>(SpaceKey{"GONE", 9});
        wm.dumpCanvases();
    });
    // The longer prefix leaves out the "(none)" entry of the first dump, which is still in the
    // log.
    const auto lines = messages("canvas dump: cx=");
    EXPECT_EQ(lines, (std::vector<std::string>{"canvas dump: cx=800 cy=500 space=1 current=1 n=2 order=11,12",
                                               "canvas dump: cx=800 cy=500 space=3 current=0 n=0 order="}));
}

TEST_F(Dumps, OrderDumpMarksTheFocusedIndexAndKeepsTitlesOnOneLine) {
    program.world.state().pointer = Point{400, 400};
    dump([](WindowManager& wm) { wm.dumpOrder(); });
    EXPECT_EQ(last("order dump:"), "order dump: (no canvas under cursor)");

    program.place(11, 1, displayA);
    auto hidden = program.place(12, 2, displayA);
    program.place(13, 4, displayA);
    program.world.window(11).window->title = "two\nlines";
    dump([&](WindowManager& wm) {
        hidden->hiddenByApp = true;
        // The index counts within the dumped list. With 12 hidden that list is 11, 13, so 1 marks
        // 13; in the canvas's own list 1 would be window 12.
        wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 1;
        wm.dumpOrder();
    });
    EXPECT_EQ(last("order dump:"), "order dump: focusedIndex=1 order=11,13\n  0  wid=11 'two lines'\n  1* wid=13 ''");

    dump([](WindowManager& wm) {
        wm.model.canvases.at(SpaceKey{displayA, 1})->focusedIndex = 5;
        wm.dumpOrder();
    });
    EXPECT_EQ(last("order dump:").find('*'), std::string::npos) << "an index outside the list marks nothing";

    // Moving the pointer to display B switches the dump to that display's canvas, which exists but
    // is empty, so the result is an "(empty)" row and not the no-canvas message.
    program.world.state().pointer = Point{2000, 400};
    dump([](WindowManager& wm) {
        wm.model.canvases[SpaceKey{displayB, 2}] = std::make_shared<Canvas>(SpaceKey{displayB, 2});
        wm.dumpOrder();
    });
    EXPECT_EQ(last("order dump:"), "order dump: focusedIndex=0 order=\n  (empty)");
}

TEST_F(Dumps, NamesContentAndWidthDumps) {
    dump([](WindowManager& wm) { wm.dumpDesktopNames(); });
    EXPECT_EQ(last("desktop names dump:"), "desktop names dump:\n  (none)");

    dump([](WindowManager& wm) {
        // Given as 3, 1, 2, the names must come out as 1, 2, 3.
        wm.desktopNames->setNames({{"3", {"Mail", DesktopNameSource::suggestion, {}}},
                                   {"1", {"Code\nReview", DesktopNameSource::user, {}}},
                                   {"2", {"Chat", DesktopNameSource::ai, {}}}});
        wm.dumpDesktopNames();
    });
    EXPECT_EQ(last("desktop names dump:"),
              "desktop names dump:\n  space 1 = 'Code Review' (user)\n  space 2 = 'Chat' (ai)\n  space 3 = 'Mail' "
              "(suggestion)");

    dump([](WindowManager& wm) {
        SwitcherWindow mail;
        mail.appName = "Mail";
        SwitcherWindow editor;
        editor.appName = "Edi\ntor";
        // The expected rows put 12 ahead of 7, so they are not in ascending numeric order. A space
        // with no windows still gets its row, with empty brackets.
        wm.model.spaceContent[7].windows = {editor, mail};
        wm.model.spaceContent[12].windows = {};
        wm.dumpDesktopContent();
    });
    EXPECT_EQ(last("desktop content dump:"),
              "desktop content dump:\n  space 12 count=0 []\n  space 7 count=2 [Edi tor, Mail]");

    // Each control character turns into a space of its own: "\r\n" leaves two spaces inside the
    // title, and the bundle's trailing "\n" leaves one next to the field separator.
    dump([](WindowManager& wm) { wm.dumpResolvedWidth("com.example.none\n", "a\r\ntitle"); });
    EXPECT_EQ(last("RESOLVED width"), "RESOLVED width bundle=com.example.none  title=a  title fraction=0.5");
}

}  // namespace
}  // namespace kestrune
