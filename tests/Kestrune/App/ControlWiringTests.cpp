/*
 * Launches a simulated program, sends it commands over its control socket and checks both the JSON
 * reply and what changed behind it. A configuration command goes through the router to the store,
 * whose outcome forms the reply, and the controllers and system settings take the change up from
 * there. Effects are therefore looked at after the world has been advanced. They show in recorded
 * steps, controller counters, preferences and launched tools. Where the socket adds nothing, the
 * router or a conversion function is called directly.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

// The control router's closures on a launched program, over its socket: the
// configuration requests, the action note, the events and the re-application
// of the settings after a change.

namespace kestrune {
namespace {

// Keeps hold of the border and the limelight so that tests can read their counters before and
// after a command.
class ControlProgram : public DelegateProgram {
public:
    explicit ControlProgram(const std::map<std::string, std::string>& environment = {})
        : DelegateProgram({"kestrune"}, "", tileHostingScenario, environment) {
        // A reply is written by the server's thread after the main lane routed it.
        world.scheduler().setRealWaitLimit(0.05);
        create();
        // Runs between create() and finishLaunching(), so the manager already has both controllers
        // in its slots while it starts up.
        now([&](AppDelegate& delegate) {
            border = delegate.border;
            limelight = delegate.limelightController;
            delegate.windowManager->collaborators.border = border;
            delegate.windowManager->collaborators.limelight = limelight;
        });
        finishLaunching();
        world.advanceUntil([&] { return delegate->windowManager->startup.started; }, 5);
        world.advance(1.0);
    }
    // A missing reply counts as not saying the text. A negative check is thus meaningful only
    // after a positive one on the same reply.
    bool says(const std::optional<std::string>& reply, std::string_view text) {
        return reply && reply->find(text) != std::string::npos;
    }
    std::shared_ptr<BorderController> border;
    std::shared_ptr<LimelightController> limelight;
};

TEST(ControlWiring, ConfigurationRequestsAnswerWithTheStoreAndRefuseWithoutChanging) {
    ControlProgram program;
    const auto all = program.command({"config", "get"});
    EXPECT_TRUE(program.says(all, "\"ok\":true")) << all.value_or("no reply");
    EXPECT_TRUE(program.says(all, "\"effective\"")) << *all;
    EXPECT_TRUE(program.says(all, "\"explicitKeys\"")) << *all;
    EXPECT_TRUE(program.says(all, "\"diagnostics\"")) << *all;

    // The first of three refusals, each with its own code: a key that does not exist, one that may
    // not be set this way, and a known key with a value of the wrong kind.
    const auto unknown = program.command({"config", "set", "layout.no-such-key", "3"});
    EXPECT_TRUE(program.says(unknown, "\"unknownKey\"")) << unknown.value_or("no reply");
    EXPECT_TRUE(program.says(unknown, "unknown config key: layout.no-such-key")) << *unknown;
    const auto readOnly = program.command({"config", "set", "config-version", "2"});
    EXPECT_TRUE(program.says(readOnly, "\"readOnlyKey\"")) << readOnly.value_or("no reply");
    EXPECT_TRUE(program.says(readOnly, "config-version is not settable by key path in v1")) << *readOnly;
    // Values are sent as JSON text, so the inner quotes make this a string where the key takes a
    // number.
    const auto invalid = program.command({"config", "set", "layout.inner-gap", "\"wide\""});
    EXPECT_TRUE(program.says(invalid, "\"invalidValue\"")) << invalid.value_or("no reply");
    EXPECT_TRUE(program.says(invalid, "layout.inner-gap: ")) << *invalid;
    // Has to stand before the first successful set: it shows that none of the three refused
    // requests left a key behind in the store.
    EXPECT_TRUE(program.onLaneNow([&] { return ConfigKeyPath::explicitKeys(program.context->configStore().config).empty(); }));

    const auto set = program.command({"config", "set", "layout.inner-gap", "12"});
    EXPECT_TRUE(program.says(set, "\"ok\":true")) << set.value_or("no reply");
    EXPECT_TRUE(program.says(set, "\"explicit\":true")) << *set;
    // Unsetting answers with the value now in force. That is the default 8 again and not the 12
    // just set, so value and default must agree.
    const auto unset = program.command({"config", "unset", "layout.inner-gap"});
    EXPECT_TRUE(program.says(unset, "\"ok\":true")) << unset.value_or("no reply");
    EXPECT_TRUE(program.says(unset, "\"defaultValue\":8")) << *unset;
    EXPECT_TRUE(program.says(unset, "\"value\":8")) << *unset;
    // Looks for a note that holds a string; a reply with a null note or none at all passes.
    EXPECT_FALSE(program.says(unset, "\"note\":\"")) << *unset;
}

TEST(ControlWiring, AFailedWriteAnswersFailedWithTheStoresMessage) {
    // No folder can be made under a device, whoever runs the test.
    const std::map<std::string, std::string> environment{{"KESTRUNE_CONFIG", "/dev/null/kestrune/config.toml"}};
    ControlProgram program(environment);
    // Key and value are the ones another test sets successfully, so the request passes validation
    // and fails at writing the file.
    const auto set = program.command({"config", "set", "layout.inner-gap", "12"});
    EXPECT_TRUE(program.says(set, R"("code":"failed")")) << set.value_or("no reply");
    EXPECT_TRUE(program.says(set, "could not persist layout.inner-gap to /dev/null/kestrune/config.toml")) << *set;
}

TEST(ControlWiring, KeyErrorsMapToTheirWireCodes) {
    // Pairs a store error with the piece of the reply it must produce. The three errors about a
    // key carry it as detail, while a failed write gets the code failed and goes straight on to
    // the message.
    struct Case {
        ConfigKeyError error;
        std::string expected;
    } cases[] = {
        {ConfigKeyError::unknownKey("a.b"), R"("code":"unknownKey","detail":"a.b","message":"unknown config key: a.b")"},
        {ConfigKeyError::invalidValue("a.b", "must be a number"),
         R"("code":"invalidValue","detail":"a.b","message":"a.b: must be a number")"},
        {ConfigKeyError::readOnlyKey("rules"),
         R"("code":"readOnlyKey","detail":"rules","message":"rules is not settable by key path in v1")"},
        {ConfigKeyError::ioError("could not write /x: denied"), R"("code":"failed","message":"could not write /x: denied")"},
    };
    for (const Case& c : cases) {
        const ControlReply reply = AppDelegate::configErrorReply(std::string("7"), c.error);
        const std::string& line = reply.line;
        // Searches for the fragment instead of comparing the whole line, so the reply's other
        // fields are left open.
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }
}

TEST(ControlWiring, TheActionNoteIsHandedOutOnceAndEventsCountRealSwitches) {
    ControlProgram program;
    // Both takes happen in one visit to the lane, so nothing can set a new note between them. The
    // first take empties the slot and the second finds nothing.
    EXPECT_EQ(program.onLaneNow([&] {
        program.delegate->windowManager->notes.lastActionNote = "a tab drag is in progress";
        auto first = program.delegate->controlRouter->takeActionNote();
        auto second = program.delegate->controlRouter->takeActionNote();
        return std::make_pair(first, second);
    }), std::make_pair(std::optional<std::string>("a tab drag is in progress"), std::optional<std::string>()));

    EventsReply before = program.onLaneNow([&] { return program.delegate->controlRouter->gatherEvents(); });
    EXPECT_EQ(before.spaceSwitch.count, 0u);
    // Adopting the scenario's windows at launch already counts, unlike the Desktop that was
    // current then, so this counter is above zero while the switches are at 0.
    EXPECT_GT(before.windowAdopted.count, 0u);
    // The Desktop current at launch was seeded: the first notification counts only the switch.
    ASSERT_TRUE(program.world.switchDesktop(2));
    program.world.advance(0.5);
    EventsReply after = program.onLaneNow([&] { return program.delegate->controlRouter->gatherEvents(); });
    EXPECT_EQ(after.spaceSwitch.count, 1u);
    ASSERT_TRUE(after.spaceSwitch.last);
    EXPECT_EQ(after.spaceSwitch.last->displayUUID, hostDisplay);
    EXPECT_EQ(after.spaceSwitch.last->fromSpaceID, 1u);
    EXPECT_EQ(after.spaceSwitch.last->toSpaceID, 2u);
    // An unchanged launch time tells a client that both counts belong to the same run and may be
    // subtracted from each other.
    EXPECT_EQ(after.launchedAt, before.launchedAt);
    // Asks again over the socket, to show that the count reaches the wire as the router gathered
    // it.
    const auto reply = program.command({"events"});
    EXPECT_TRUE(program.says(reply, "\"spaceSwitch\":{\"count\":1")) << reply.value_or("no reply");
}

TEST(ControlWiring, AChangeReappliesEveryControllerAndALimelightOnlyChangeTheLimelight) {
    ControlProgram program;
    // Remembers how many steps the launch recorded, so they can be cut off below and only those
    // caused by the change are compared.
    const std::size_t from = program.stepTexts().size();
    const std::size_t borderBefore = program.border->cornerRadii.interruptions;
    // Each configuration's remembered intensity is scheduled, or dropped, once.
    const std::uint64_t limelightBefore = program.limelight->rememberToken;
    const auto set = program.command({"config", "set", "layout.inner-gap", "10"});
    ASSERT_TRUE(program.says(set, "\"ok\":true")) << set.value_or("no reply");
    program.world.advance(0.5);
    auto steps = program.stepTexts();
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(from));
    const std::vector<std::string> order{"ChordDragController.publishState",
                                         "GhostKeysController.applyConfiguration"};
    std::size_t at = 0;
    // Matches the expected steps as a subsequence: other steps may lie between them, but a
    // reversed pair fails. With GhostKeysController first, it is passed over, ChordDragController
    // raises at to 1, and the end is reached with 1 instead of 2.
    for (const std::string& step : steps)
        if (at < order.size() && step == order[at]) ++at;
    EXPECT_EQ(at, order.size()) << "steps out of order";
    EXPECT_TRUE(program.logged("chord-scroll: snapshot chord=")) << "chord scroll applied its setting";
    // Exactly one more, so a single change may not re-apply the border twice.
    EXPECT_EQ(program.border->cornerRadii.interruptions, borderBefore + 1);
    // The shell's re-application and the manager's settings relayout each apply it.
    EXPECT_EQ(program.limelight->rememberToken, limelightBefore + 2);

    const std::size_t quiet = program.stepTexts().size();
    // The argument true limits the re-application to the limelight. The steps and the border's
    // counter stay where they were, and the limelight's token goes from 2 to 3 above its start.
    program.now([](AppDelegate& delegate) { delegate.reapplySettings(true); });
    EXPECT_EQ(program.stepTexts().size(), quiet);
    EXPECT_EQ(program.border->cornerRadii.interruptions, borderBefore + 1);
    EXPECT_EQ(program.limelight->rememberToken, limelightBefore + 3);
}

TEST(ControlWiring, AChangeAppliesTheSystemTweaks) {
    ControlProgram program;
    const Pid pid = program.host->pid();
    // App Nap is held from the delegate's creation on.
    ASSERT_EQ(program.world.activitiesOf(pid).size(), 1u);
    // Time is advanced after each key, so the first tweak is applied before the next change
    // arrives.
    for (const char* key : {"system.disable-macos-tiling", "system.instant-dock"}) {
        const auto set = program.command({"config", "set", key, "true"});
        ASSERT_TRUE(program.says(set, "\"ok\":true")) << key << ": " << set.value_or("no reply");
        program.world.advance(0.5);
    }
    // The third change concerns neither the tiling nor the Dock, yet re-applies the settings. It
    // gives both restarts a chance to be repeated, which the list of launches below rules out.
    const auto off = program.command({"config", "set", "system.prevent-app-nap", "false"});
    ASSERT_TRUE(program.says(off, "\"ok\":true")) << off.value_or("no reply");
    program.world.advance(0.5);

    EXPECT_TRUE(program.world.activitiesOf(pid).empty());
    const auto& preferences = program.world.state().preferences;
    ASSERT_TRUE(preferences.contains("com.apple.WindowManager"));
    // The sense is turned round: disabling the tiling, set to true, is stored as an enabling
    // preference of false.
    EXPECT_EQ(preferences.at("com.apple.WindowManager").at("EnableTilingByEdgeDrag"), PlistValue(false));
    ASSERT_TRUE(preferences.contains("com.apple.dock"));
    EXPECT_EQ(preferences.at("com.apple.dock").at("autohide-time-modifier"), PlistValue(0.0));
    // One restart each, however many changes followed.
    std::vector<std::string> launches;
    for (const auto& launch : program.world.state().system.toolLaunches)
        launches.push_back(launch.path + " " + (launch.arguments.empty() ? "" : launch.arguments.front()));
    // The order follows that of the two settings above, and the exact list also rules out any
    // other tool being launched.
    EXPECT_EQ(launches, (std::vector<std::string>{"/usr/bin/killall WindowManager", "/usr/bin/killall Dock"}));
}

}  // namespace
}  // namespace kestrune
