#include "tests/Kestrune/Store/StoreFixture.hpp"

#include "Kestrune/Shell/AppNapControl.hpp"
#include "Kestrune/Shell/DockControl.hpp"
#include "Kestrune/Shell/LoginItem.hpp"
#include "Kestrune/Shell/MacTilingControl.hpp"
#include "Kestrune/Shell/SystemTweak.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <deque>

// The tweaks the program makes to the system: App Nap, the Dock's timings,
// macOS's own window tiling, the launch registry and the login item, against
// the simulated Mac's preference domains, tools and login items.

namespace kestrune {
namespace {

using sim::FaultEffect;

/// The host's preferences, with synchronisations of other domains failing
/// as scripted (true: fails), in call order; then as the host answers.
class ScriptedDefaults final : public Defaults {
public:
    explicit ScriptedDefaults(Defaults& inner) : inner_(inner) {}
    UserDefaultsSuites& userDefaults() override { return inner_.userDefaults(); }
    std::optional<PlistValue> value(std::string_view domain, std::string_view key) override {
        return inner_.value(domain, key);
    }
    std::vector<std::string> keys(std::string_view domain) override { return inner_.keys(domain); }
    bool synchronize(std::string_view domain) override {
        if (!failures.empty()) {
            const bool fails = failures.front();
            failures.pop_front();
            if (fails) return false;
        }
        return inner_.synchronize(domain);
    }
    bool setValue(std::string_view domain, std::string_view key, std::optional<PlistValue> value) override {
        return inner_.setValue(domain, key, std::move(value));
    }
    std::deque<bool> failures;

private:
    Defaults& inner_;
};

class SystemTweakTest : public testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        store = makeStore();
        host = std::make_unique<sim::LocalHost>(world);
        defaults = std::make_unique<ScriptedDefaults>(host->defaults());
        settings = std::make_unique<Settings>(store, host->defaults().userDefaults().standard());
    }
    TweakServices services() { return TweakServices{*settings, *defaults, host->processInfo(), *logger}; }
    void setKey(const std::string& key, JSONValue value) {
        ASSERT_TRUE(ConfigKeyPath::set(store->config, key, value)) << key;
    }
    void unsetKey(const std::string& key) { ASSERT_TRUE(ConfigKeyPath::unset(store->config, key)) << key; }
    /// Journal entries of the process with this method (and this domain as first argument).
    int calls(std::string_view method, std::string_view domain = {}) const {
        int count = 0;
        for (const auto& entry : world.journal().entries(host->pid())) {
            if (entry.method != method) continue;
            if (!domain.empty() && (entry.arguments.empty() || entry.arguments[0].text() != "\"" + std::string(domain) + "\""))
                continue;
            ++count;
        }
        return count;
    }
    /// Journal entries of the process that name `domain`.
    int touching(std::string_view domain) const {
        int count = 0;
        for (const auto& entry : world.journal().entries(host->pid()))
            count += entry.text().find(domain) != std::string::npos;
        return count;
    }
    std::vector<std::string> launches() const {
        std::vector<std::string> out;
        for (const auto& launch : world.state().system.toolLaunches)
            out.push_back(launch.path + (launch.arguments.empty() ? "" : " " + launch.arguments.front()));
        return out;
    }
    PlistDictionary domainValues(std::string_view domain) const {
        auto found = world.state().preferences.find(domain);
        return found == world.state().preferences.end() ? PlistDictionary{} : found->second;
    }
    void setDomain(std::string_view domain, PlistDictionary values) {
        world.state().preferences[std::string(domain)] = std::move(values);
    }
    std::vector<std::string> tweakLines() const {
        std::vector<std::string> out;
        for (const auto& line : logger->tailSnapshot())
            if (line.find("DockControl: ") != std::string::npos || line.find("MacTilingControl: ") != std::string::npos ||
                line.find("Login item") != std::string::npos)
                out.push_back(line);
        return out;
    }

    sim::World world;
    std::shared_ptr<ConfigStore> store;
    std::unique_ptr<sim::LocalHost> host;
    std::unique_ptr<ScriptedDefaults> defaults;
    std::unique_ptr<Settings> settings;
};

// ---- App Nap.

TEST_F(SystemTweakTest, AppNapIsPreventedUnlessExplicitlyFalseAndBeginsOnce) {
    AppNapControl control;
    control.apply(*settings, host->processInfo());
    control.apply(*settings, host->processInfo());
    auto held = world.activitiesOf(host->pid());
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].options, 0xFF00EFFFFFULL);
    EXPECT_EQ(held[0].reason, "Kestrune responsiveness");
    EXPECT_EQ(calls("process.beginActivity"), 1);

    setKey("system.prevent-app-nap", JSONValue(true));
    control.apply(*settings, host->processInfo());
    EXPECT_EQ(calls("process.beginActivity"), 1);

    setKey("system.prevent-app-nap", JSONValue(false));
    control.apply(*settings, host->processInfo());
    EXPECT_TRUE(world.activitiesOf(host->pid()).empty());
    EXPECT_FALSE(control.activity);
    control.apply(*settings, host->processInfo());
    EXPECT_EQ(calls("process.endActivity"), 1);

    // Removing the key takes a new token.
    unsetKey("system.prevent-app-nap");
    control.apply(*settings, host->processInfo());
    EXPECT_EQ(world.activitiesOf(host->pid()).size(), 1u);
    EXPECT_EQ(calls("process.beginActivity"), 2);

    // The activity ends with the process.
    host.reset();
    EXPECT_TRUE(world.state().system.activities.empty());
    host = std::make_unique<sim::LocalHost>(world);
    defaults = std::make_unique<ScriptedDefaults>(host->defaults());
}

// ---- The registry.

TEST_F(SystemTweakTest, RegistryRedisablesTilingOnlyWhenOptedInAndDriftedBack) {
    // Unset: nothing, even with a snapshot stored and the switches on.
    settings->setTilingPriorState(TilingPriorState{});
    setDomain(MacTilingControl::domain, {{"EnableTilingByEdgeDrag", PlistValue(true)}});
    const auto tweaks = SystemTweak::all(services());
    ASSERT_EQ(tweaks.size(), 1u);
    EXPECT_EQ(tweaks[0].id, "disableMacosTiling");
    reapplySystemTweaks(tweaks);
    EXPECT_EQ(calls("defaults.value", MacTilingControl::domain), 0);
    EXPECT_EQ(calls("defaults.setValue"), 0);
    EXPECT_TRUE(launches().empty());

    // Opted in, one switch back on: disabled again with its line and a restart.
    setKey("system.disable-macos-tiling", JSONValue(true));
    reapplySystemTweaks(SystemTweak::all(services()));
    EXPECT_EQ(tweakLines().size(), 1u);
    EXPECT_EQ(logged("INFO  MacTilingControl: re-disabled native tiling at launch (drifted back on)."), 1);
    EXPECT_EQ(launches(), std::vector<std::string>{"/usr/bin/killall WindowManager"});
    EXPECT_EQ(settings->tilingPriorState(), TilingPriorState{});  // the first snapshot stays
    // Nothing drifted: no line, no restart.
    reapplySystemTweaks(SystemTweak::all(services()));
    EXPECT_EQ(tweakLines().size(), 1u);
    EXPECT_EQ(launches().size(), 1u);
}

// ---- The Dock's timings.

TEST_F(SystemTweakTest, DockTimingsUntouchedWhileTheTweakWasNeverOn) {
    applyDockTimings(services());
    EXPECT_EQ(touching(DockControl::domain), 0);
    EXPECT_FALSE(host->defaults().userDefaults().standard()->object("dockPriorState"));
    EXPECT_TRUE(tweakLines().empty());
    // A stored object that is not a dictionary counts as none.
    host->defaults().userDefaults().standard()->setObject("dockPriorState", PlistValue("junk"));
    applyDockTimings(services());
    EXPECT_EQ(touching(DockControl::domain), 0);
    EXPECT_TRUE(launches().empty());
}

TEST_F(SystemTweakTest, DockTimingsOnSnapshotOnceRestartOnceAndOffRestores) {
    setDomain(DockControl::domain, {{"autohide-delay", PlistValue(0.5)}, {"orientation", PlistValue("left")}});
    setKey("system.instant-dock", JSONValue(true));
    setKey("system.dock-reveal-delay", JSONValue(std::int64_t{1}));
    applyDockTimings(services());
    EXPECT_EQ(settings->dockPriorState(), (PlistDictionary{{"autohide-delay", PlistValue(0.5)}}));
    auto dock = domainValues(DockControl::domain);
    // The integer delay is written as a real.
    EXPECT_EQ(dock.at("autohide-delay"), PlistValue(1.0));
    EXPECT_EQ(dock.at("autohide-time-modifier"), PlistValue(0.0));
    EXPECT_EQ(dock.at("orientation"), PlistValue("left"));
    EXPECT_EQ(launches(), std::vector<std::string>{"/usr/bin/killall Dock"});
    EXPECT_EQ(logged("INFO  DockControl: applied Dock timings (enabled: true)."), 1);

    // Twice: equal values, nothing written, one restart in all, no new line.
    const int writes = calls("defaults.setValue");
    applyDockTimings(services());
    EXPECT_EQ(calls("defaults.setValue"), writes);
    EXPECT_EQ(launches().size(), 1u);
    EXPECT_EQ(logged("DockControl: applied"), 1);

    // A new delay is written; the snapshot stays the first one.
    setKey("system.dock-reveal-delay", JSONValue(0.25));
    applyDockTimings(services());
    EXPECT_EQ(domainValues(DockControl::domain).at("autohide-delay"), PlistValue(0.25));
    EXPECT_EQ(settings->dockPriorState(), (PlistDictionary{{"autohide-delay", PlistValue(0.5)}}));

    // Off: the snapshot comes back (the modifier removed), the Dock restarts, the snapshot goes.
    setKey("system.instant-dock", JSONValue(false));
    applyDockTimings(services());
    EXPECT_EQ(domainValues(DockControl::domain),
              (PlistDictionary{{"autohide-delay", PlistValue(0.5)}, {"orientation", PlistValue("left")}}));
    EXPECT_EQ(logged("INFO  DockControl: applied Dock timings (enabled: false)."), 1);
    EXPECT_EQ(launches().size(), 3u);
    EXPECT_FALSE(settings->dockPriorState());
}

TEST_F(SystemTweakTest, DockTimingsOffRestoresAnEmptySnapshotAndSkipsARestartWhenAlreadyThere) {
    // An unset delay is 0.0; the empty snapshot means neither key was set.
    setKey("system.instant-dock", JSONValue(true));
    applyDockTimings(services());
    EXPECT_EQ(settings->dockPriorState(), PlistDictionary{});
    EXPECT_EQ(domainValues(DockControl::domain).at("autohide-delay"), PlistValue(0.0));
    unsetKey("system.instant-dock");
    applyDockTimings(services());
    EXPECT_TRUE(domainValues(DockControl::domain).empty());
    EXPECT_EQ(launches().size(), 2u);
    EXPECT_EQ(logged("(enabled: false)."), 1);
    EXPECT_FALSE(settings->dockPriorState());

    // The Dock already shows the snapshot (an integer 1 equals the real 1.0): no restart.
    setDomain(DockControl::domain, {{"autohide-delay", PlistValue(std::int64_t{1})}});
    settings->setDockPriorState(PlistDictionary{{"autohide-delay", PlistValue(1.0)}});
    applyDockTimings(services());
    EXPECT_EQ(launches().size(), 2u);
    EXPECT_FALSE(settings->dockPriorState());
}

TEST_F(SystemTweakTest, DockTimingsKeepTheSnapshotWhenTheyCannotBeReadOrSaved) {
    setKey("system.instant-dock", JSONValue(true));
    // The first synchronisation fails: nothing read or written.
    defaults->failures = {true};
    applyDockTimings(services());
    EXPECT_EQ(logged("WARN  DockControl: could not read current Dock timings."), 1);
    EXPECT_FALSE(settings->dockPriorState());
    EXPECT_EQ(calls("defaults.setValue"), 0);

    applyDockTimings(services());
    ASSERT_EQ(launches().size(), 1u);
    setKey("system.instant-dock", JSONValue(false));
    // The save fails: the Dock's values are put back, the snapshot stays, no restart.
    defaults->failures = {false, true};
    applyDockTimings(services());
    EXPECT_EQ(logged("WARN  DockControl: could not save Dock timings; retaining the restore snapshot."), 1);
    EXPECT_EQ(settings->dockPriorState(), PlistDictionary{});
    EXPECT_EQ(domainValues(DockControl::domain).at("autohide-time-modifier"), PlistValue(0.0));
    EXPECT_EQ(launches().size(), 1u);
    // A refused write counts the same: the user's values are never dropped.
    ASSERT_TRUE(world.addFault({"defaults.setValue", {{"domain", "com.apple.dock"}}, FaultEffect::error(1), 1, 0,
                                std::nullopt}));
    applyDockTimings(services());
    EXPECT_EQ(logged("could not save Dock timings"), 2);
    EXPECT_EQ(settings->dockPriorState(), PlistDictionary{});
    // The next application retries and succeeds.
    applyDockTimings(services());
    EXPECT_TRUE(domainValues(DockControl::domain).empty());
    EXPECT_FALSE(settings->dockPriorState());
    EXPECT_EQ(launches().size(), 2u);

    // A restart that cannot be launched: a warning, the written keys stay.
    ASSERT_TRUE(world.addFault({"process.launchTool", {}, FaultEffect::error(13), std::nullopt, 0, std::nullopt}));
    setKey("system.instant-dock", JSONValue(true));
    applyDockTimings(services());
    EXPECT_EQ(logged("WARN  DockControl: could not restart Dock: The operation couldn\u2019t be completed. "
                     "(NSPOSIXErrorDomain error 13.)"),
              1);
    EXPECT_EQ(domainValues(DockControl::domain).at("autohide-time-modifier"), PlistValue(0.0));
}

TEST_F(SystemTweakTest, DockTimingsOfAnyKindAreSnapshotAndPutBack) {
    const PlistDictionary odd{{"autohide-delay", PlistValue("soon")},
                              {"autohide-time-modifier", PlistValue(PlistArray{PlistValue(1)})}};
    setDomain(DockControl::domain, odd);
    setKey("system.instant-dock", JSONValue(true));
    applyDockTimings(services());
    EXPECT_EQ(settings->dockPriorState(), odd);
    setKey("system.instant-dock", JSONValue(false));
    applyDockTimings(services());
    EXPECT_EQ(domainValues(DockControl::domain), odd);
    EXPECT_FALSE(settings->dockPriorState());
}

// ---- macOS window tiling.

TEST_F(SystemTweakTest, TilingDisableFromAbsentKeysAndRestoreRemovesThem) {
    MacTilingControl::apply(services());  // unset, no snapshot: nothing
    EXPECT_EQ(touching(MacTilingControl::domain), 0);

    setKey("system.disable-macos-tiling", JSONValue(true));
    MacTilingControl::apply(services());
    auto stored = host->defaults().userDefaults().standard()->data("tilingPriorState").value_or(PlistData{});
    EXPECT_EQ(std::string(stored.begin(), stored.end()), "{}");
    for (auto key : MacTilingControl::keys) EXPECT_EQ(domainValues(MacTilingControl::domain).at(std::string(key)), PlistValue(false));
    EXPECT_EQ(launches(), std::vector<std::string>{"/usr/bin/killall WindowManager"});
    EXPECT_TRUE(tweakLines().empty());  // apply logs nothing on this path
    EXPECT_FALSE(isNativeTilingEnabled(*defaults));
    // Again: nothing changed, nothing restarted.
    MacTilingControl::apply(services());
    EXPECT_EQ(launches().size(), 1u);

    unsetKey("system.disable-macos-tiling");
    MacTilingControl::apply(services());
    EXPECT_TRUE(domainValues(MacTilingControl::domain).empty());
    EXPECT_EQ(logged("INFO  MacTilingControl: restored native tiling to prior values (changed: true)."), 1);
    EXPECT_EQ(launches().size(), 2u);
    EXPECT_FALSE(settings->tilingPriorState());
    EXPECT_TRUE(isNativeTilingEnabled(*defaults));
}

TEST_F(SystemTweakTest, TilingSwitchOfTheInterfaceLogsAndStoresTheSetting) {
    // Off without a snapshot: nothing written or logged, but false stored.
    setNativeTilingDisabled(services(), false);
    EXPECT_EQ(calls("defaults.setValue"), 0);
    EXPECT_TRUE(tweakLines().empty());
    EXPECT_EQ(store->config.system->disableMacosTiling, false);

    // A string counts as on, is written false and is recorded as absent.
    setDomain(MacTilingControl::domain, {{"EnableTilingByEdgeDrag", PlistValue(false)},
                                         {"EnableTopTilingByEdgeDrag", PlistValue("on")},
                                         {"EnableTilingOptionAccelerator", PlistValue(std::int64_t{0})},
                                         {"EnableSnapToEdgeTiling", PlistValue(false)}});
    EXPECT_TRUE(isNativeTilingEnabled(*defaults));
    setNativeTilingDisabled(services(), true);
    EXPECT_EQ(store->config.system->disableMacosTiling, true);
    EXPECT_EQ(logged("INFO  MacTilingControl: disabled native tiling (changed: true)."), 1);
    TilingPriorState expected;
    expected.enableTilingByEdgeDrag = false;
    expected.enableTilingOptionAccelerator = false;
    expected.enableSnapToEdgeTiling = false;
    EXPECT_EQ(settings->tilingPriorState(), expected);
    EXPECT_EQ(launches().size(), 1u);
    // Already off: the line says so, and nothing restarts.
    setNativeTilingDisabled(services(), true);
    EXPECT_EQ(logged("INFO  MacTilingControl: disabled native tiling (changed: false)."), 1);
    EXPECT_EQ(launches().size(), 1u);

    setNativeTilingDisabled(services(), false);
    auto restored = domainValues(MacTilingControl::domain);
    EXPECT_FALSE(restored.contains("EnableTopTilingByEdgeDrag"));
    EXPECT_EQ(restored.at("EnableTilingOptionAccelerator"), PlistValue(false));
    EXPECT_EQ(logged("restored native tiling to prior values (changed: true)."), 1);
    EXPECT_EQ(store->config.system->disableMacosTiling, false);
}

TEST_F(SystemTweakTest, TilingRestoreKeepsTheSnapshotWhenItCannotBeSaved) {
    TilingPriorState prior;
    prior.enableTilingByEdgeDrag = true;
    settings->setTilingPriorState(prior);
    setDomain(MacTilingControl::domain, {{"EnableTilingByEdgeDrag", PlistValue(false)}});
    defaults->failures = {true};
    MacTilingControl::apply(services());
    EXPECT_EQ(settings->tilingPriorState(), prior);
    EXPECT_EQ(domainValues(MacTilingControl::domain).at("EnableTilingByEdgeDrag"), PlistValue(false));
    EXPECT_EQ(logged("restored native tiling"), 0);
    EXPECT_TRUE(launches().empty());
    // The next application retries.
    MacTilingControl::apply(services());
    EXPECT_FALSE(settings->tilingPriorState());
    EXPECT_EQ(domainValues(MacTilingControl::domain).at("EnableTilingByEdgeDrag"), PlistValue(true));
    EXPECT_EQ(launches().size(), 1u);

    // Undecodable snapshot data counts as none: nothing restored, a fresh one taken on disable.
    host->defaults().userDefaults().standard()->setObject("tilingPriorState", PlistValue(PlistData{'[', '1'}));
    MacTilingControl::apply(services());
    EXPECT_EQ(launches().size(), 1u);
    ASSERT_TRUE(world.addFault({"process.launchTool", {{"argument", "WindowManager"}},
                                FaultEffect::answer(PlistValue("no killall")), std::nullopt, 0, std::nullopt}));
    setKey("system.disable-macos-tiling", JSONValue(true));
    MacTilingControl::apply(services());
    EXPECT_EQ(settings->tilingPriorState()->enableTilingByEdgeDrag, true);
    EXPECT_EQ(logged("WARN  MacTilingControl: killall WindowManager failed: no killall"), 1);
}

// ---- The login item.

TEST_F(SystemTweakTest, LoginItemStatusNames) {
    const std::pair<std::int64_t, std::string_view> names[] = {
        {0, "notRegistered"}, {1, "enabled"}, {2, "requiresApproval"}, {3, "notFound"}, {4, "unknown"}, {-1, "unknown"}};
    for (const auto& [status, name] : names) EXPECT_EQ(LoginItem::statusName(status), name) << status;
}

TEST_F(SystemTweakTest, LoginItemRegistersUnregistersAndReportsFailures) {
    LoginItems& items = host->loginItems();
    // Off while not registered (or not found): true, no line, no call.
    EXPECT_TRUE(LoginItem::setEnabled(items, *logger, false));
    world.setLoginItemStatus("org.kestrune.Kestrune", 3);
    EXPECT_TRUE(LoginItem::setEnabled(items, *logger, false));
    EXPECT_EQ(calls("login.unregister"), 0);

    // A registration that waits for approval names that status.
    ASSERT_TRUE(world.addFault({"login.register", {}, FaultEffect::answer(PlistValue(std::int64_t{2})), 1, 0,
                                std::nullopt}));
    EXPECT_TRUE(LoginItem::setEnabled(items, *logger, true));
    EXPECT_EQ(logged("INFO  Login item registered (status requiresApproval)."), 1);
    EXPECT_TRUE(LoginItem::setEnabled(items, *logger, true));
    EXPECT_EQ(logged("INFO  Login item registered (status enabled)."), 1);
    // Already enabled: nothing.
    EXPECT_TRUE(LoginItem::setEnabled(items, *logger, true));
    EXPECT_EQ(tweakLines().size(), 2u);

    ASSERT_TRUE(world.addFault({"login.unregister", {}, FaultEffect::error(22), 1, 0, std::nullopt}));
    EXPECT_FALSE(LoginItem::setEnabled(items, *logger, false));
    EXPECT_EQ(logged("ERROR Login item unregister failed: The operation couldn\u2019t be completed. "
                     "(SMAppServiceErrorDomain error 22.)"),
              1);
    EXPECT_EQ(items.status(), 1);
    EXPECT_TRUE(LoginItem::setEnabled(items, *logger, false));
    EXPECT_EQ(logged("INFO  Login item unregistered (status notRegistered)."), 1);
    ASSERT_TRUE(world.addFault({"login.register", {}, FaultEffect::answer(PlistValue("Operation not permitted")), 1,
                                0, std::nullopt}));
    EXPECT_FALSE(LoginItem::setEnabled(items, *logger, true));
    EXPECT_EQ(logged("ERROR Login item register failed: Operation not permitted"), 1);
}

}  // namespace
}  // namespace kestrune
