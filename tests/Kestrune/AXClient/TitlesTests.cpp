/*
 * Exercises how the client turns typed addresses, tab titles and document attributes into clean
 * values, and how it walks a browser window for its address and tabs. BrowserWorld puts one window
 * into a simulated world, queues the walk on the main lane and hands back its page once the world
 * has run idle. The walk tests then compare that page, or count the reads left in the program's
 * journal, to pin the limits on depth, width, nodes and time. The address and tab-title tables
 * need no world, while the document table changes one window between reads.
 */
#include "AXClientFixture.hpp"

#include "Sim/Accessibility/ElementReferences.hpp"
#include "Sim/Scenario/WindowTrees.hpp"

#include <functional>

namespace kestrune {
namespace {

using Page = std::optional<AXClient::BrowserPage>;

// Each row that succeeds gives https and the host, whatever scheme was typed, and the host keeps
// its letter case. A port, an inner space, a missing dot, or a last label that is one letter long
// or holds a digit gives nothing. The row with 1000 emoji is 1012 characters but 4012 bytes, so it
// passes only because characters are counted.
TEST(HostURL, TypedAddressesGiveTheirHostAlone) {
    // 2037 letters and the 12 characters of ".example.org" make 2049, one more than the bound,
    // while the row with 2036 letters lands on 2048 exactly.
    const std::string longHost = std::string(2037, 'a') + ".example.org";
    struct Case {
        std::string text;
        std::optional<std::string> url;
    } cases[] = {
        {"  example.org/path/to?x=1 \n", "https://example.org"},
        {"HTTPS://Docs.Example.ORG/a", "https://Docs.Example.ORG"},
        {"example.org", "https://example.org"},
        {"localhost/page", std::nullopt},
        {"example.org:8080/x", std::nullopt},
        {"example .org", std::nullopt},
        {"", std::nullopt},
        {" \t\n", std::nullopt},
        {"ftp://files.example.net/pub", "https://files.example.net"},
        {"://example.org", std::nullopt},
        {"example.o", std::nullopt},
        {".org", std::nullopt},
        {"example.c0m", std::nullopt},
        {"a-b.example.travel", "https://a-b.example.travel"},
        // Ignoring case as the platform's expressions do takes in the Kelvin sign.
        {"example.\u212Aiwi", "https://example.\u212Aiwi"},
        {"ex\u00E4mple.org", std::nullopt},
        {"bad\xFF\xFE.org", std::nullopt},
        // The 2048-character bound counts characters, not bytes.
        {std::string(2036, 'a') + ".example.org", "https://" + std::string(2036, 'a') + ".example.org"},  // 2048
        {longHost, std::nullopt},
        {"example.org/" + [] { std::string s; for (int i = 0; i < 1000; ++i) s += "\U0001F600"; return s; }(),
         "https://example.org"},
        {std::string(10000, 'x'), std::nullopt},
    };
    // The text is cut to 80 characters so that a failing row of 10,000 does not flood the test
    // output.
    for (const Case& c : cases) EXPECT_EQ(AXClient::hostURL(c.text), c.url) << c.text.substr(0, 80);
}

// A suffix is cut only after a hyphen, en dash or em dash, in any letter case, and only as a whole
// word: "Audio playing" alone and "Re - Mutedness" stay as they are. In the "Mail" row the cut
// starts at the em dash, so the later hyphen before "1.2 GB" does not leave half a suffix behind.
// A broken byte becomes U+FFFD instead of making the title fail.
TEST(TabTitles, TheAudioAndMemorySuffixesAreCutAndNothingElse) {
    struct Case {
        const char* title;
        const char* clean;
    } cases[] = {
        {"News - Audio playing", "News"},
        {"  Mail \u2014 Memory usage - 1.2 GB  ", "Mail"},
        {"Radio \u2013 audio MUTED", "Radio"},
        {"Audio playing", "Audio playing"},
        {"Song - Muted by you", "Song"},
        {"Talk - Audio is playing now", "Talk"},
        {"Re - Mutedness", "Re - Mutedness"},
        {"Plain title", "Plain title"},
        {"  ", ""},
        {"Bad \xC3 - Audio playing", "Bad \uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(AXClient::cleanTabTitle(c.title), c.clean) << c.title;
}

// The application has no windows here, because BrowserWorld adds the single one that each test
// walks.
inline constexpr const char* browserScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "desktops": [1] } ],
  "apps": [ { "pid": 501, "bundle": "com.example.browser", "name": "Browser" } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The pid has to be that of the scenario's application, and BrowserWorld gives its window this
// element's id, so a walk started from here begins at that window.
constexpr AXElement browserElement{501, 50, 0};

// A group has no tab role and no title, so it adds depth and node count to a tree without adding
// to the titles found.
sim::ElementState group(std::vector<sim::ElementState> children = {}) {
    sim::ElementState out;
    out.role = "AXGroup";
    out.children = std::move(children);
    return out;
}

// With `asDescription` the text goes into AXDescription and the title stays unset, so a test can
// tell which of the two the walk read.
sim::ElementState tab(std::string title, bool asDescription = false) {
    sim::ElementState out;
    out.role = "AXRadioButton";
    if (asDescription) out.attributes["AXDescription"] = JSONValue(title);
    else out.title = std::move(title);
    return out;
}

// A browser window (or any window with the given children) in a World of its
// own; the walk runs on the program's main lane.
class BrowserWorld {
public:
    // Takes any window and overwrites its id, element and desktop so that it fits the scenario and
    // `browserElement`. The window must be in place before start(), since the walk reads whatever
    // the world holds when the lane gets to it.
    explicit BrowserWorld(sim::WindowState window, double latency = 0) {
        window.id = 51;
        window.element = browserElement.id;
        window.spaces = {1};
        // The pointer is used unchecked, so the scenario has to keep an application with pid 501.
        sim::AppState& app = *program.world.app(501);
        app.latency = latency;
        app.windows.push_back(std::move(window));
    }
    // The window itself is the root of the walk and counts as a node, so a window with no children
    // still costs one read.
    static sim::WindowState withChildren(std::vector<sim::ElementState> children) {
        sim::WindowState window;
        window.frame = Rect{0, 25, 800, 600};
        window.subrole = "AXDialog";  // no title-bar buttons of its own: the nodes are the ones given
        window.children = std::move(children);
        return window;
    }

    // Starts the walk; `during` runs on the lane right after.
    void start(const std::function<void()>& during = {}) {
        // Queues the work and returns; the test must then move the world on with runUntilIdle() or
        // advance(). The block holds `this`, so the BrowserWorld has to stay where it is until the
        // queue has run, while `during` is copied and may be a temporary.
        program.host->mainQueue().async([this, during] {
            // Taken in the same lane turn as the start, so that elapsed time is measured from the
            // walk and not from when it was queued.
            startedAt = program.world.now();
            walk = program.client().browserPageInfo(browserElement);
            walk.start(program.host->mainQueue());
            if (during) during();
        });
    }
    Page run() {
        start();
        program.world.runUntilIdle();
        return result();
    }
    // An unfinished walk and a walk that ended without a page would both look empty to the caller.
    // The expectation tells them apart: an unfinished one fails the test even where the caller
    // expects no page, and the second check keeps the missing value from being read.
    Page result() {
        EXPECT_TRUE(walk.isDone());
        return walk.isDone() ? *walk.value() : Page{};
    }
    // Stands for the number of nodes visited, since the walk makes one such call per node: a tree
    // of 4000 elements gives 4000 calls.
    std::size_t nodeReads() const { return program.calls("ax.copyMultipleAttributes").size(); }

    // Declared before `walk`, so it is destroyed after it and the task never outlives the program
    // whose queue it runs on.
    ProgramOnWorld program{browserScenario};
    Task<Page> walk;
    double startedAt = 0;
};

TEST(BrowserWalk, FindsThePageAddressAndTheTabTitles) {
    sim::BrowserWindowSetup setup;
    // Titles are cleaned before they are compared: "Inbox - Audio playing" becomes "Inbox", and
    // "INBOX" is then dropped as its duplicate without regard to case. The first spelling wins and
    // the blank title is left out.
    setup.tabTitles = {"Inbox - Audio playing", "News", "news", "  ", "INBOX"};
    setup.addressText = "  github.com/kestrune  ";
    setup.pageURL = "https://github.com/kestrune/issues";
    // The page's own address is kept whole, path included, and wins over the address field.
    EXPECT_EQ(BrowserWorld(sim::browserWindow(setup)).run(),
              (AXClient::BrowserPage{"https://github.com/kestrune/issues", {"Inbox", "News"}}));

    // Without a web area the address field's host is the address.
    setup.pageURL.reset();
    EXPECT_EQ(BrowserWorld(sim::browserWindow(setup)).run()->url, "https://github.com");

    // Neither: no address, the titles still.
    setup.addressText.reset();
    EXPECT_EQ(BrowserWorld(sim::browserWindow(setup)).run(), (AXClient::BrowserPage{std::nullopt, {"Inbox", "News"}}));
}

TEST(BrowserWalk, TabCandidatesByRoleOrSubroleTakeTheirDescriptionFirst) {
    sim::ElementState byTab;
    byTab.role = "AXTab";
    byTab.title = "By role";
    sim::ElementState bySubrole;
    bySubrole.role = "AXButton";
    bySubrole.subrole = "AXTabButton";
    bySubrole.title = "By subrole";
    // Has both a title and a description, and the expected list holds "Description", so the title
    // serves only when there is no description.
    sim::ElementState both = tab("Title");
    both.attributes["AXDescription"] = JSONValue("Description");
    // The same role as `bySubrole` but no subrole, which shows that AXButton alone does not make a
    // tab.
    sim::ElementState plain;
    plain.role = "AXButton";
    plain.title = "Not a tab";
    // A tab inside the page is never reached.
    sim::ElementState page;
    page.role = "AXWebArea";
    page.children.push_back(tab("Inside the page"));
    BrowserWorld world(BrowserWorld::withChildren({byTab, bySubrole, both, plain, tab("Described", true), page}));
    EXPECT_EQ(world.run()->tabTitles,
              (std::vector<std::string>{"By role", "By subrole", "Description", "Described"}));
}

// A chain of groups with a tab at each depth from 10 to 13.
sim::WindowState deepChain() {
    sim::ElementState deepest = group();
    // Built from the inside out, because each level has to contain the finished level below it.
    for (int depth = 13; depth >= 1; --depth) {
        sim::ElementState level = group();
        if (depth >= 10) level.children.push_back(tab("depth " + std::to_string(depth)));
        level.children.push_back(std::move(deepest));
        deepest = std::move(level);
    }
    // The outermost group is dropped and the window takes its place at depth 0, so the tab named
    // "depth 10" really sits at depth 10. The group that holds "depth 13" is itself at depth 12,
    // where nodes are read but not opened, and so that tab is not found.
    return BrowserWorld::withChildren({std::move(deepest.children)});
}

TEST(BrowserWalk, VisitsDepthTwelveWithoutItsChildrenAndTakesFortyChildrenPerNode) {
    EXPECT_EQ(BrowserWorld(deepChain()).run()->tabTitles,
              (std::vector<std::string>{"depth 10", "depth 11", "depth 12"}));

    std::vector<sim::ElementState> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(tab("Tab " + std::to_string(i)));
    const auto page = BrowserWorld(BrowserWorld::withChildren({group(std::move(hundred))})).run();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->tabTitles.size(), 40u);
    EXPECT_EQ(page->tabTitles.front(), "Tab 1");
    EXPECT_EQ(page->tabTitles.back(), "Tab 40");
}

// A window of exactly `nodes` elements (itself included), forty children a node.
sim::WindowState treeOf(std::size_t nodes) {
    // Numbers the nodes level by level: node 0 has children 1 to 40, node 1 has 41 to 80, and so
    // on, with `child < nodes` ending the tree at the exact count. Forty is the walk's own limit
    // per node, so none is skipped, and 4000 nodes reach only depth 3, far from the depth limit.
    // It is a std::function because the lambda calls itself by name.
    std::function<sim::ElementState(std::size_t)> make = [&](std::size_t index) {
        sim::ElementState node = group();
        for (std::size_t child = 40 * index + 1; child <= 40 * index + 40 && child < nodes; ++child)
            node.children.push_back(make(child));
        return node;
    };
    // Node 0 is replaced by the window, which keeps the total at `nodes`.
    return BrowserWorld::withChildren(make(0).children);
}

TEST(BrowserWalk, TheNodeBudgetIsFourThousand) {
    BrowserWorld exact(treeOf(4000));
    // The groups carry no address and no titles, so this is a page with nothing in it, which still
    // differs from no page at all.
    EXPECT_TRUE(exact.run());
    EXPECT_EQ(exact.nodeReads(), 4000u);
    BrowserWorld over(treeOf(4001));
    // One node too many loses the whole result: the walk stops after 4000 reads and does not
    // return what it had gathered.
    EXPECT_FALSE(over.run());
    EXPECT_EQ(over.nodeReads(), 4000u);
}

TEST(BrowserWalk, StopsAtOneSecondAndGivesTheLaneBackEveryFourMilliseconds) {
    // Each node costs the application 1 ms; the walk would take 4 s.
    BrowserWorld world(treeOf(4000), 0.001);
    std::vector<double> turns;  // when other main-lane work got its turn
    // Queues itself again until the walk is done, so each entry in `turns` marks a moment when the
    // walk had let go of the lane. It holds the locals by reference, so they must live until the
    // world is idle.
    std::function<void()> probe = [&] {
        turns.push_back(world.program.world.now());
        if (!world.walk.isDone()) world.program.host->mainQueue().async(probe);
    };
    // The probe is queued from inside the starting turn, after `walk` has been assigned, since its
    // first act is to ask whether the walk is done.
    world.start([&] { world.program.host->mainQueue().async(probe); });
    world.program.world.runUntilIdle();
    EXPECT_FALSE(world.result());
    const double ended = turns.back();
    EXPECT_GE(ended - world.startedAt, 1.0);
    EXPECT_LT(ended - world.startedAt, 1.01);
    // Slices of 4 ms give about 250 turns in a second, so 200 is a loose lower bound. The gap may
    // reach 5 ms, which leaves room for one more 1 ms read after the slice is used up.
    ASSERT_GT(turns.size(), 200u);
    for (std::size_t i = 1; i < turns.size(); ++i) ASSERT_LE(turns[i] - turns[i - 1], 0.0051) << i;
}

TEST(BrowserWalk, EndsWithoutAResultWhenCancelledOrOnAHardError) {
    BrowserWorld cancelled(treeOf(3000), 0.001);
    cancelled.start();
    // About 100 nodes are read by now at 1 ms each. The cancel is queued on the walk's own lane,
    // so it takes effect between two slices, and the bound of 200 reads proves that the other
    // nodes were left alone.
    cancelled.program.world.advance(0.1);
    cancelled.program.host->mainQueue().async([&] { cancelled.walk.cancel(); });
    cancelled.program.world.runUntilIdle();
    EXPECT_FALSE(cancelled.result());
    EXPECT_LT(cancelled.nodeReads(), 200u);

    sim::BrowserWindowSetup setup;
    setup.tabTitles = sim::numberedTabs(3);
    // With any of these effects no page comes back, not even one with the titles already read.
    for (const char* effect : {"error:-25204", "error:-25202", "error:-25200"}) {
        BrowserWorld failing(sim::browserWindow(setup));
        // The tab group's second tab.
        failing.program.addFault(axFault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXTitle"}}, effect, 2));
        EXPECT_FALSE(failing.run()) << effect;
    }
    // A missing attribute is no hard error.
    BrowserWorld missing(sim::browserWindow(setup));
    missing.program.addFault(axFault("ax.copyAttribute", {{"app", "501"}, {"attribute", "AXURL"}}, "missing"));
    EXPECT_EQ(missing.run()->tabTitles, sim::numberedTabs(3));
}

TEST(BrowserWalk, ChildrenThatVanishMidWalkEndIt) {
    BrowserWorld world(treeOf(3000), 0.001);
    world.start();
    // At 1 ms a node only about 50 of the 3000 have been read, so the application quits while the
    // walk is still under way. The walk must then finish by itself, since result() also checks
    // that it is done.
    world.program.world.advance(0.05);
    ASSERT_TRUE(world.program.world.quit(501));
    world.program.world.runUntilIdle();
    EXPECT_FALSE(world.result());
}

TEST(BrowserWalk, CyclesAndVeryWideNodesStayWithinTheLimits) {
    // A group that lists the window again: the walk goes round until depth 12.
    sim::ElementState loop = group({tab("Loop")});
    loop.children.push_back(sim::ElementState{});
    // An empty reference leads back to the window itself, which makes the tree endless without
    // holding any node twice.
    loop.children.back().reference = std::vector<std::size_t>{};
    // The window is read at depths 0, 2 and so on to 12, and the last one is not opened, so there
    // are seven windows but six groups and six tabs, 19 reads in all. The repeated title is kept
    // once.
    BrowserWorld narrow(BrowserWorld::withChildren({loop}));
    EXPECT_EQ(narrow.run(), (AXClient::BrowserPage{std::nullopt, {"Loop"}}));
    EXPECT_EQ(narrow.nodeReads(), 7u + 6u + 6u);  // the window at even depths, the group and its tab at odd ones

    // Forty references to the window: the budget ends it.
    sim::ElementState fan = group();
    // Each round through the window multiplies the nodes by forty: depths 0 to 5 hold 1, 1, 40,
    // 40, 1600 and 1600, or 3282 together, and depth 6 would add 64,000. The node budget is
    // therefore reached long before depth 12.
    for (int i = 0; i < 40; ++i) {
        fan.children.push_back(sim::ElementState{});
        fan.children.back().reference = std::vector<std::size_t>{};
    }
    BrowserWorld wide(BrowserWorld::withChildren({fan}));
    EXPECT_FALSE(wide.run());
    EXPECT_EQ(wide.nodeReads(), 4000u);

    // 100,000 children: forty are read.
    std::vector<sim::ElementState> many(100000, tab("Same"));
    BrowserWorld huge(BrowserWorld::withChildren({group(std::move(many))}));
    EXPECT_EQ(huge.run(), (AXClient::BrowserPage{std::nullopt, {"Same"}}));
    // The window, the group and forty tabs. The width limit applies before the children are read,
    // so the other 99,960 cost nothing.
    EXPECT_EQ(huge.nodeReads(), 42u);
}

// Documents: one window whose "AXDocument" each case sets.
TEST(Documents, PathsAndFileLocations) {
    ProgramOnWorld program(axClientScenario);
    struct Case {
        std::optional<std::string> document;  // absent: the window has none
        std::optional<std::string> path;
        std::optional<std::string> filePath;
    } cases[] = {
        {"file:///Users/me/My%20Notes.md", "file:///Users/me/My%20Notes.md", "/Users/me/My Notes.md"},
        {"file://localhost/tmp/a%2Fb.txt?x#y", "file://localhost/tmp/a%2Fb.txt?x#y", "/tmp/a/b.txt"},
        {"https://example.org/doc", "https://example.org/doc", "https://example.org/doc"},
        {"/plain/path", "/plain/path", "/plain/path"},
        {"", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {"file:///bad%zzescape", "file:///bad%zzescape", std::nullopt},
        {"file:///cut%4", "file:///cut%4", std::nullopt},
        {"file:///not%C3utf8", "file:///not%C3utf8", std::nullopt},
        {"file:///" + std::string(10000, 'x'), "file:///" + std::string(10000, 'x'), "/" + std::string(10000, 'x')},
    };
    for (const Case& c : cases) {
        auto& attributes = program.world.window(11).window->attributes;
        // All cases share one program, so the previous row's document has to go first, or the row
        // without one would still see it.
        attributes.erase("AXDocument");
        if (c.document) attributes["AXDocument"] = JSONValue(*c.document);
        const auto read = program.onLane([&] {
            return std::tuple{program.client().documentPath(notesWindow), program.client().documentFilePath(notesWindow),
                              program.client().titleAndDocument(notesWindow)};
        });
        const std::string what = c.document.value_or("(none)").substr(0, 60);
        EXPECT_EQ(std::get<0>(read), c.path) << what;
        EXPECT_EQ(std::get<1>(read), c.filePath) << what;
        // The combined read carries the document undecoded, as documentPath does, and still gives
        // the title when there is no document.
        EXPECT_EQ(std::get<2>(read), (AXClient::TitleAndDocument{"notes.md", c.path})) << what;
    }
}

}  // namespace
}  // namespace kestrune
