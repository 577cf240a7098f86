/*
 * Sends host-probe commands as text and checks what they do to a stack's windows, then checks the
 * clean-up of chrome containers nothing uses. Apart from the grammar test, the tests build a
 * ProbeScene with one stack on display A, act through the chrome controller, and read back its
 * lists, the world's containers and the log. A host command fills probeHosts, offset and status
 * work on that list, and restore empties it. The stale clean-up reads the same list to know which
 * containers to spare. Whether hosting is refused must be settled before the stack is placed,
 * because a probe takes only chrome that is not already hosted.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/StackChrome/StackChromeProbes.hpp"

namespace kestrune {
namespace {

using Word = HostProbeCommand::Word;

// Empty fields between colons are dropped, so "host::2" gives the card level 2 and ":host" still
// reads as host. A number has to fill its whole field: " 5" and "1.5" both leave the defaults, -1
// and 1. 2147483648 is one past the 32-bit range and falls back to -1, while -2147483648 just
// fits. The word is matched by case, surplus fields are ignored, and an offset that is not finite
// becomes 0.
TEST(HostProbeGrammar, EachTextReadsAsItsCommandAndArgumentsThatDoNotReadTakeTheirDefaults) {
    struct Case {
        const char* text;
        std::optional<HostProbeCommand> command;
    };
    const auto host = [](std::int32_t card, std::int32_t bar, bool exclusive) {
        return HostProbeCommand{Word::host, card, bar, exclusive, 0};
    };
    // The card level, bar level and exclusive flag keep their defaults, because the comparison is
    // made on the whole command and not on dx alone.
    const auto offset = [](double dx) { return HostProbeCommand{Word::offset, -1, 1, true, dx}; };
    const auto word = [](Word w) { return HostProbeCommand{w, -1, 1, true, 0}; };
    const std::optional<HostProbeCommand> unknown;
    const Case cases[] = {
        {"host", host(-1, 1, true)},
        {"host:5:x", host(5, 1, true)},
        {"host:5:2:join", host(5, 2, false)},
        {"host:5:2:JOIN", host(5, 2, true)},
        {"host::2", host(2, 1, true)},
        {"host:-3:+4:join:more", host(-3, 4, false)},
        {"host:2147483648:-2147483648", host(-1, -2147483648, true)},
        {"host: 5:1.5", host(-1, 1, true)},
        {"host:::", host(-1, 1, true)},
        {":host", host(-1, 1, true)},
        {"offset", offset(0)},
        {"offset:120.5", offset(120.5)},
        {"offset:-40", offset(-40)},
        {"offset:nan", offset(0)},
        {"offset:inf", offset(0)},
        {"offset:1e999", offset(0)},
        {"offset:ten", offset(0)},
        {"status", word(Word::status)},
        {"observe", word(Word::observe)},
        {"recard", word(Word::recard)},
        {"restore:now", word(Word::restore)},
        {"Status", unknown},
        {"HOST", unknown},
        {"", unknown},
        {":::", unknown},
        {"hidden-show:11", unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(HostProbeCommand::parse(c.text), c.command) << '"' << c.text << '"';
}

/// Chrome on display A, framed directly: the program's chrome hosting is refused.
struct ProbeScene {
    ChromeProgram p;
    StackBackdropController::Entry entry;

    // The refusal is set before the update, since the update is what creates the chrome. With
    // hosted false the windows sit directly on the Desktop and can be probed; with hosted true the
    // card already has a container. The entry is a copy taken here, so a test that rebuilds the
    // chrome must ask the program for it again.
    explicit ProbeScene(bool hosted = false) {
        p.now([&] { p.context->chromeHostingRefused = !hosted; });
        p.update({ChromeProgram::itemOnA("s", 100)}, chromeDisplayA);
        entry = p.entry("s");
    }
    void probe(const std::string& text) {
        p.now([&] { p.chrome->hostProbe(text); });
    }
    std::vector<SpaceId> spacesOf(WindowNumber window) const { return p.panel(window).window.spaces; }
    /// Destroyed: going, or already gone.
    bool destroyed(SpaceId space) const {
        const auto& containers = p.world.state().containers;
        const auto found = containers.find(space);
        return found == containers.end() || found->second.destroying;
    }
    std::string wid(const std::shared_ptr<StackChromePanel>& panel) const {
        return std::to_string(panel->windowNumber());
    }
};

TEST(HostProbes, HostPutsTheShownChromeInProbeContainersAndRestoreBringsItHome) {
    ProbeScene s;
    // Both preconditions matter: without a card container the backdrop can be probed, and with a
    // scrollbar window there are two probes to expect.
    ASSERT_FALSE(s.entry.card);
    ASSERT_TRUE(s.entry.scrollbar);
    const WindowNumber card = s.entry.backdrop->windowNumber();
    const WindowNumber bar = s.entry.scrollbar->windowNumber();
    ASSERT_EQ(s.spacesOf(card), std::vector<SpaceId>{1});

    s.probe("host");
    // The list is copied, so the two container ids stay usable after later commands have changed
    // the original.
    const auto probes = s.p.ask([&] { return s.p.chrome->probeHosts; });
    ASSERT_EQ(probes.size(), 2u);
    const SpaceId cardSpace = probes[0].space;
    const SpaceId barSpace = probes[1].space;
    // The backdrop comes first and the scrollbar second. The last value is Desktop 1, where both
    // windows were before the probe and where restore puts them back.
    EXPECT_EQ(probes[0], (StackBackdropController::ProbeHost{cardSpace, card, "backdrop", true, SpaceId{1}}));
    EXPECT_EQ(probes[1], (StackBackdropController::ProbeHost{barSpace, bar, "scrollbar", true, SpaceId{1}}));
    EXPECT_EQ(s.spacesOf(card), std::vector<SpaceId>{cardSpace}) << "exclusive: out of Desktop 1";
    // A bare "host" uses the default levels, which place the card below level 0 and the bar above
    // it.
    EXPECT_EQ(s.p.container(cardSpace).level, -1);
    EXPECT_EQ(s.p.container(barSpace).level, 1);
    // rfind with start position 0 can match only at the beginning, so this checks that the name
    // starts with the prefix. The stale clean-up finds chrome containers by that prefix.
    EXPECT_EQ(s.p.container(cardSpace).name.rfind(StackBackdropController::containerPrefix(), 0), 0u);
    EXPECT_TRUE(s.p.logged("INFO  stacks: host-probe sid=s window container space=0 level=nil"));
    EXPECT_TRUE(s.p.logged("INFO  stacks: host-probe backdrop wid=" + s.wid(s.entry.backdrop) +
                           " space=" + std::to_string(cardSpace) +
                           " mode=exclusive level=-1(set=true) hosted=true membershipBefore=[1]"));
    EXPECT_TRUE(s.p.logged("stacks: host-probe scrollbar wid=" + s.wid(s.entry.scrollbar) +
                           " space=" + std::to_string(barSpace) + " mode=exclusive level=1(set=true)"));
    EXPECT_TRUE(s.p.logged("INFO  stacks: host-probe status backdrop wid=" + s.wid(s.entry.backdrop) +
                           " space=" + std::to_string(cardSpace) + " level=-1 membership=[" +
                           std::to_string(cardSpace) +
                           "] windowLevel=" + std::to_string(s.p.panel(card).window.layer)));
    EXPECT_FALSE(s.p.ask([&] { return s.p.chrome->entries.at(StackID("s")).card.has_value(); }))
        << "a probe is no hosting of the chrome";

    // Moving them: the container's transform is the negated shift.
    s.probe("offset:120.5");
    EXPECT_EQ(s.p.container(cardSpace).transform, AffineTransform::translation(-120.5, 0));
    EXPECT_TRUE(s.p.logged("INFO  stacks: host-probe offset backdrop wid=" + s.wid(s.entry.backdrop) +
                           " space=" + std::to_string(cardSpace) + " dx=120.5 wrote=true readback.tx=-120.5"));
    s.probe("offset");
    // The value after "tx=" is left out of the expected text: negating 0 can give -0.0, which
    // prints with a sign yet equals 0 in the check below.
    EXPECT_TRUE(s.p.logged(" dx=0.0 wrote=true readback.tx="));
    EXPECT_EQ(s.p.container(cardSpace).transform.tx, 0);

    s.probe("status");
    EXPECT_EQ(s.p.loggedCount("stacks: host-probe status backdrop"), 2u) << "once when hosted, once now";
    EXPECT_TRUE(s.p.logged("stacks: chrome status sid=s child container space=0 level=nil"));

    // Hosting again restores the old probes first.
    s.probe("host:3");
    const auto again = s.p.ask([&] { return s.p.chrome->probeHosts; });
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(s.destroyed(cardSpace));
    EXPECT_EQ(s.p.container(again[0].space).level, 3);
    // Two containers rather than four: the first pair went before the second was made, so repeated
    // host commands do not pile up containers.
    EXPECT_EQ(s.p.chromeContainers().size(), 2u);

    s.probe("restore");
    EXPECT_TRUE(s.p.ask([&] { return s.p.chrome->probeHosts.empty(); }));
    EXPECT_TRUE(s.p.chromeContainers().empty()) << "no probe container is left";
    EXPECT_EQ(s.spacesOf(card), std::vector<SpaceId>{1});
    EXPECT_EQ(s.spacesOf(bar), std::vector<SpaceId>{1});
}

// The word "join" as the third argument turns exclusive off. The window is then a member of two
// spaces at once, Desktop 1 and the probe container, and restore has to take away just the second.
TEST(HostProbes, AJoinedProbeKeepsTheWindowOnItsDesktopAsWell) {
    ProbeScene s;
    const WindowNumber card = s.entry.backdrop->windowNumber();
    s.probe("host:5:2:join");
    const auto probes = s.p.ask([&] { return s.p.chrome->probeHosts; });
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_FALSE(probes[0].exclusive);
    const std::vector<SpaceId> spaces = s.spacesOf(card);
    EXPECT_NE(std::find(spaces.begin(), spaces.end(), SpaceId{1}), spaces.end());
    EXPECT_NE(std::find(spaces.begin(), spaces.end(), probes[0].space), spaces.end());
    EXPECT_TRUE(s.p.logged("mode=join level=5(set=true) hosted=true membershipBefore=[1]"));
    s.probe("restore");
    EXPECT_EQ(s.spacesOf(card), std::vector<SpaceId>{1});
    EXPECT_TRUE(s.p.chromeContainers().empty());
}

TEST(HostProbes, RefusalsAreWrittenAndTheProbeGoesOn) {
    {
        ProbeScene s;
        // The container's own set-up sets its level once; the probe's is refused.
        const char* level = "SLSBridgedSpaceSetAbsoluteLevelOperation";
        // Two one-shot faults line up with two successive level calls. The tiny latency lets the
        // first call succeed while using up its fault, so the refusal lands on the backdrop
        // probe's own level call.
        s.p.addFault(axFault("bridge.performSync", {{"class", level}}, "latency:0.0001", 1));
        s.p.addFault(axFault("bridge.performSync", {{"class", level}}, "refuse:reported", 1));
        s.probe("host");
        EXPECT_TRUE(s.p.logged("mode=exclusive level=-1(set=false) hosted=true"));
        // A window whose level was refused is in its container all the same, so it must stay
        // listed or restore could not bring it home.
        EXPECT_EQ(s.p.ask([&] { return s.p.chrome->probeHosts.size(); }), 2u) << "listed whatever the level did";
    }
    // A fresh scene keeps the faults and log lines of the first half out of this one. This fault
    // has no count, and both windows meet it.
    ProbeScene s;
    s.p.addFault(axFault("bridge.performSync", {{"class", "SLSBridgedSpaceCreateOperation"}}, "null"));
    s.probe("host");
    EXPECT_TRUE(s.p.logged("WARN  stacks: host-probe backdrop wid=" + s.wid(s.entry.backdrop) +
                           " container create refused"));
    EXPECT_TRUE(s.p.logged("WARN  stacks: host-probe scrollbar wid=" + s.wid(s.entry.scrollbar) +
                           " container create refused"));
    // Without a container there is nothing to undo, so a refused creation leaves no entry, unlike
    // a refused level.
    EXPECT_TRUE(s.p.ask([&] { return s.p.chrome->probeHosts.empty(); }));
}

TEST(HostProbes, WithNothingToProbeOrNothingProbedEachCommandSaysSo) {
    ProbeScene s(true);
    ASSERT_TRUE(s.entry.card) << "the card is hosted: never probed";
    s.probe("host");
    EXPECT_TRUE(s.p.logged("INFO  stacks: host-probe no unhosted stack chrome on screen"));
    EXPECT_TRUE(s.p.ask([&] { return s.p.chrome->probeHosts.empty(); }));
    s.probe("offset:10");
    EXPECT_TRUE(s.p.logged("INFO  stacks: host-probe offset: nothing hosted (run host first)"));
    s.probe("status");
    EXPECT_TRUE(s.p.logged("INFO  stacks: host-probe status: nothing hosted"));
    // The status of the chrome itself is written even when no probe exists.
    EXPECT_TRUE(s.p.logged("stacks: chrome status sid=s backdrop wid="));

    // Both values are taken after the known commands have run, so the checks below measure just
    // the three unknown texts: a wrong case, an empty text and a word outside the grammar.
    const auto containers = s.p.chromeContainers();
    const std::size_t journal = s.p.journalSize();
    for (const char* text : {"Status", "", "frob:1"}) {
        s.probe(text);
        EXPECT_TRUE(s.p.logged(std::string("WARN  stacks: host-probe unknown command '") + text + "'")) << text;
    }
    EXPECT_EQ(s.p.chromeContainers(), containers) << "an unknown command changes nothing";
    EXPECT_EQ(s.p.countSince("bridge.performSync", journal), 0u);
    EXPECT_TRUE(s.p.ask([&] { return s.p.chrome->probeHosts.empty(); }));
}

TEST(HostProbes, ObserveAndRecardReachTheChromesOwn) {
    ProbeScene s(true);
    s.probe("observe");
    // The observation is reported later than the command, so the world's time has to move on
    // before the log is read.
    s.p.world.advance(3);
    EXPECT_TRUE(s.p.logged("stacks: chrome observed n=1"));
    const WindowNumber before = s.entry.backdrop->windowNumber();
    s.probe("recard");
    // The scene's copy still holds the old backdrop, so the new one is looked up through the
    // program.
    EXPECT_NE(s.p.entry("s").backdrop->windowNumber(), before) << "built again";
}

TEST(StaleChromeContainers, OnlyContainersOfTheChromePrefixThatNothingUsesAreDestroyed) {
    ProbeScene s(true);
    ASSERT_TRUE(s.entry.card);
    const SpaceId used = s.entry.card->space;
    SpaceId stale = 0, other = 0;
    s.p.now([&] {
        SpaceMover& mover = s.p.context->spaceMover();
        // A failed creation becomes 0 and stops the test at the assertion below, so the clean-up
        // is not judged on a container that was never there.
        stale = mover.createTileHostSpace(StackBackdropController::containerPrefix() + "left-by-a-crash",
                                          chromeFrameA)
                    .value_or(0);
        other = mover.createTileHostSpace("org.kestrune.Kestrune.tile-host.someone", chromeFrameA).value_or(0);
    });
    ASSERT_TRUE(stale && other);
    // A probe container is protected while it is listed.
    s.p.now([&] { s.p.chrome->probeHosts.push_back({stale + 1000, 1, "backdrop", true, std::nullopt}); });

    // The result is empty when the spaces could not be read; otherwise it holds the ids that were
    // scanned, the destroyed one among them.
    const auto scanned = s.p.ask([&] { return s.p.chrome->destroyStaleContainers(); });
    ASSERT_TRUE(scanned);
    EXPECT_NE(std::find(scanned->begin(), scanned->end(), stale), scanned->end());
    EXPECT_TRUE(s.destroyed(stale));
    EXPECT_FALSE(s.destroyed(used)) << "the entry's card still uses it";
    EXPECT_FALSE(s.destroyed(other)) << "another prefix is never touched";
    EXPECT_TRUE(s.p.logged("INFO  stacks: destroyed a stale chrome container " + std::to_string(stale) + " (" +
                           StackBackdropController::containerPrefix() + "left-by-a-crash) destroyed=true"));
    EXPECT_EQ(s.p.loggedCount("stacks: destroyed a stale chrome container"), 1u);
}

TEST(StaleChromeContainers, AProbeContainerSurvivesAndAnUnreadableSpaceListDoesNothing) {
    ProbeScene s;
    s.probe("host");
    const auto probes = s.p.ask([&] { return s.p.chrome->probeHosts; });
    ASSERT_EQ(probes.size(), 2u);
    ASSERT_TRUE(s.p.ask([&] { return s.p.chrome->destroyStaleContainers(); }));
    EXPECT_FALSE(s.destroyed(probes[0].space));
    EXPECT_FALSE(s.destroyed(probes[1].space));

    // With the list cleared, the probe containers have lost their protection. What keeps them now
    // is the failed reading of the space list, which must not be taken for a list without users.
    s.p.now([&] { s.p.chrome->probeHosts.clear(); });
    s.p.addFault(axFault("ws.copySpaces", {}, "null"));
    EXPECT_FALSE(s.p.ask([&] { return s.p.chrome->destroyStaleContainers(); }));
    EXPECT_FALSE(s.destroyed(probes[0].space));
    EXPECT_FALSE(s.p.logged("stacks: destroyed a stale chrome container"));
}

}  // namespace
}  // namespace kestrune
