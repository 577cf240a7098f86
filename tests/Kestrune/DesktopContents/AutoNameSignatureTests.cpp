/*
 * Checks which changes to a desktop's windows alter the signatures used for automatic naming and
 * which leave them equal. One signature is taken over listed windows, the other over window
 * signals, and both also take a flag for the language model setting. The tests compare signatures
 * with each other and not with fixed numbers, so the hash may change as long as these distinctions
 * hold.
 */
#include "Kestrune/DesktopNaming/AutoNameSignature.hpp"
#include "KestruneRules/DesktopNaming/AutoNameSignalSignature.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune {
namespace {

SwitcherWindow listed(WindowNumber id, std::string title) {
    SwitcherWindow window;
    window.windowID = id;
    window.title = std::move(title);
    return window;
}

// A title left out stays absent, which the signature must tell apart from an empty one.
WindowSignal signal(std::string bundle, std::optional<std::string> title = std::nullopt) {
    WindowSignal s;
    s.bundleID = std::move(bundle);
    s.title = std::move(title);
    return s;
}

TEST(AutoNameSignature, OnlyIdentityTitleAndOrderCount) {
    const std::vector<SwitcherWindow> list{listed(11, "notes.md"), listed(12, "todo.md")};
    const std::int64_t base = autoNameSignature(list, true);

    // Changes fields other than id and title, so the signature has to stay the same.
    std::vector<SwitcherWindow> restyled = list;
    restyled[0].appName = "Other";
    restyled[0].width = 1234;
    restyled[1].height = 1;
    EXPECT_EQ(autoNameSignature(restyled, true), base);

    // The same two windows in reverse order.
    EXPECT_NE(autoNameSignature(std::vector<SwitcherWindow>{list[1], list[0]}, true), base);
    EXPECT_NE(autoNameSignature(std::vector<SwitcherWindow>{listed(11, "notes.md"), listed(12, "todo.txt")}, true),
              base);
    // The title's boundary counts: ids and titles cannot run into each other.
    EXPECT_NE(autoNameSignature(std::vector<SwitcherWindow>{listed(1, "ab"), listed(2, "")}, true),
              autoNameSignature(std::vector<SwitcherWindow>{listed(1, "a"), listed(2, "b")}, true));
}

TEST(AutoNameSignature, TheLanguageModelSettingChangesBothSignaturesEvenWhenEmpty) {
    const std::vector<SwitcherWindow> list{listed(11, "notes.md")};
    const std::vector<WindowSignal> signals{signal("com.example.editor", "notes.md")};
    EXPECT_NE(autoNameSignature(list, true), autoNameSignature(list, false));
    EXPECT_NE(autoNameSignalSignature(signals, true), autoNameSignalSignature(signals, false));
    // With no windows the flag is the sole input left, so it has to enter the signature by itself
    // and not through the entries.
    EXPECT_NE(autoNameSignature({}, true), autoNameSignature({}, false));
    EXPECT_NE(autoNameSignalSignature({}, true), autoNameSignalSignature({}, false));
}

TEST(AutoNameSignalSignature, SortedByBundleSoOrderOnlyMattersAmongEqualBundles) {
    const WindowSignal browser = signal("com.example.browser", "Docs");
    const WindowSignal editor = signal("com.example.editor", "main.cpp");
    const WindowSignal editor2 = signal("com.example.editor", "util.cpp");
    // Sorting by bundle turns both lists into browser, editor, editor2, since the two editors
    // already stand in the same order in each.
    EXPECT_EQ(autoNameSignalSignature(std::vector<WindowSignal>{editor, browser, editor2}, true),
              autoNameSignalSignature(std::vector<WindowSignal>{browser, editor, editor2}, true));
    // Here the editors are swapped. Their bundles are equal, so sorting does not settle their
    // order and the difference must remain.
    EXPECT_NE(autoNameSignalSignature(std::vector<WindowSignal>{browser, editor2, editor}, true),
              autoNameSignalSignature(std::vector<WindowSignal>{browser, editor, editor2}, true));
}

TEST(AutoNameSignalSignature, WhatCountsAndWhatDoesNot) {
    // The title is empty but present and there are two tabs, so that the rows below can remove the
    // one and reorder or join the others.
    const WindowSignal base = [] {
        WindowSignal s = signal("com.example.browser", "");
        s.tabTitles = {"Docs", "Mail"};
        return s;
    }();
    const auto of = [](const WindowSignal& s) { return autoNameSignalSignature(std::vector<WindowSignal>{s}, true); };
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(WindowSignal&);
        bool changes;
    };
    // The last column says whether the signature must differ from the base. The joined tabs matter
    // because "Docs" and "Mail" contain the same letters as "DocsMail", so the boundary between
    // titles has to count.
    const Row rows[] = {
        {"application name", [](WindowSignal& s) { s.appName = "Browser"; }, false},
        {"category", [](WindowSignal& s) { s.category = AppCategory::browsing; }, false},
        {"empty document path is not an absent one", [](WindowSignal& s) { s.documentPath = ""; }, true},
        {"empty address is not an absent one", [](WindowSignal& s) { s.webURL = ""; }, true},
        {"absent title is not an empty one", [](WindowSignal& s) { s.title.reset(); }, true},
        {"an address", [](WindowSignal& s) { s.webURL = "https://example.com"; }, true},
        {"a tab title", [](WindowSignal& s) { s.tabTitles[1] = "Maps"; }, true},
        {"tab order", [](WindowSignal& s) { std::swap(s.tabTitles[0], s.tabTitles[1]); }, true},
        {"tabs joined differently", [](WindowSignal& s) { s.tabTitles = {"DocsMail"}; }, true},
    };
    for (const Row& row : rows) {
        // Each row starts from a new copy, so changes do not add up from row to row.
        WindowSignal changed = base;
        row.change(changed);
        // Comparing two booleans covers both directions: a change that is missed and one that
        // should not have counted.
        EXPECT_EQ(of(changed) != of(base), row.changes) << row.what;
    }
}

}  // namespace
}  // namespace kestrune
