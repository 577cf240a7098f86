/*
 * Exercises setting bindings end to end: a value written through a binding lands in the
 * configuration store, runs the caller's callback and, after a short wait, shows up in the file
 * and as a notification. BindingScene supplies the store, and every touch of it goes through run.
 * Direct bindings and mirrors differ in when they write: a direct write stores even the default,
 * while a mirror first compares with what the key holds or, when unset, with the default. The last
 * test goes through the General pane and uses a hook to prove that the key is stored before the
 * application is told.
 */
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"

#include "Kestrune/Preferences/GeneralSettingsView.hpp"
#include "Kestrune/Preferences/SettingBinding.hpp"
#include "Platform/Notifications/NotificationCenter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The four binding kinds over a configuration store with a small
// config.toml: what each shows by the reading rule, the direct write that
// makes a default explicit, the mirror's write-back, and the seven app-icon
// rows of the General pane over the shared settings.

namespace kestrune {
namespace {

using testing::SettingsWindowScene;

// Each value sits slightly off what its row asks for: an integer where a double is read, 5.0 where
// an integer is read, and a capitalised "Hover" where the token is spelled "hover". There is no
// minimap table, so that key counts as unset.
constexpr const char* smallConfig = R"(config-version = 1
[layout]
inner-gap = 3
[app-icons]
max = 5.0
show-on = "Hover"
)";

struct BindingScene : SettingsWindowScene {
    explicit BindingScene(const std::string& config = "", PreferenceHooks hooks = {})
        : SettingsWindowScene({}, {}, config, std::move(hooks)) {}
    std::shared_ptr<ConfigStore> store() { return context->sharedConfigStore(); }
    /// The key's own value and whether the file's configuration sets it.
    std::pair<JSONValue, bool> setting(const std::string& key) {
        // run passes on what its function returns. A key the store cannot read comes out as an
        // empty JSONValue with false, so only the flag tells "not set in the file".
        return run([&] {
            auto reply = store()->value(key);
            return reply ? std::pair{reply->value, reply->explicit_} : std::pair{JSONValue(), false};
        });
    }
    /// Settings-changed notifications posted from now on.
    int notifications = 0;
    // Has to run before the write under test, since earlier posts are missed. The observer
    // captures this, so the scene must stay in place while posts can arrive.
    void countNotifications() {
        run([&] {
            host->notificationCenter().addObserver(std::string(userDefaultsDidChangeNotification),
                                                   [this] { ++notifications; });
            return true;
        });
    }
};

TEST(SettingBindings, EachKindShowsWhatTheReadingRuleGivesNeverTheRegistryDefault) {
    BindingScene scene(smallConfig);
    scene.run([&] {
        auto store = scene.store();
        EXPECT_EQ(SettingBinding::direct(store, "minimap.always-show", true).value(), true)
            << "not set: the row's default, not the registry's false";
        // The fallback 8.0 differs from the file's 3, so a result of 3.0 can only come from the
        // file.
        EXPECT_EQ(SettingBinding::direct(store, "layout.inner-gap", 8.0).value(), 3.0) << "an integer as a double";
        EXPECT_EQ(SettingBinding::direct(store, "app-icons.max", std::int64_t{4}).value(), 4)
            << "a double is no integer";
        // Token matching respects case: "Hover" is not "hover", so the fallback is shown.
        EXPECT_EQ(SettingBinding::direct(store, "app-icons.show-on", AppIconsShowOnToken::current).value(),
                  AppIconsShowOnToken::current)
            << "a text naming no token";
        EXPECT_EQ(SettingBinding::direct(store, "no.such-key", 1.5).value(), 1.5) << "a key that cannot be read";
        return true;
    });
}

TEST(SettingBindings, ADirectWriteOfTheDefaultMakesTheKeyExplicitAndAnEqualWritePostsNothing) {
    BindingScene scene;
    scene.countNotifications();
    int then = 0;
    scene.run([&] {
        SettingBinding::direct(scene.store(), "scrolling.wrap-at-ends", true, [&] { ++then; }).write(true);
        return true;
    });
    // The store holds the value and the callback has run before the clock moves; the file and the
    // notification are looked at only after it advances.
    EXPECT_EQ(scene.setting("scrolling.wrap-at-ends"), std::pair(JSONValue(true), true));
    EXPECT_EQ(then, 1);
    scene.world.advance(0.3);
    EXPECT_NE(scene.configFile().find("wrap-at-ends = true"), std::string::npos) << scene.configFile();
    EXPECT_EQ(scene.notifications, 1);
    scene.run([&] {
        scene.store()->set("scrolling.wrap-at-ends", JSONValue(true));
        return true;
    });
    // Gives a late post time to arrive. Without this wait the count could still read 1 merely
    // because nothing had been delivered yet.
    scene.world.advance(0.3);
    EXPECT_EQ(scene.notifications, 1) << "an equal explicit value changes nothing";
}

TEST(SettingBindings, AMirrorWritesOnlyWhatDiffersFromTheStoredValueOrTheDefault) {
    BindingScene scene;
    const std::string key = "minimap.fade-delay";
    double mirror = 2;
    int calls = 0;
    const auto binding = scene.run([&] {
        return SettingBinding::mirror(mirror, scene.store(), key, 2.0, [&] { ++calls; });
    });
    // The steps build on one another and calls is a running total. Writing 2 to the unset key
    // matches the default 2.0, so nothing is stored; 2.5 differs and is stored; 2 then differs
    // from the stored 2.5, so it is written although it is the default.
    const struct {
        const char* what;
        double value;
        std::pair<JSONValue, bool> stored;
        int calls;
    } steps[] = {
        {"the default on an unset key", 2, {JSONValue(2.0), false}, 0},
        {"away from the default", 2.5, {JSONValue(2.5), true}, 1},
        {"back to the default, now explicit", 2, {JSONValue(2.0), true}, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        scene.run([&] {
            binding.write(step.value);
            return true;
        });
        EXPECT_EQ(mirror, step.value);
        EXPECT_EQ(scene.setting(key), step.stored);
        EXPECT_EQ(calls, step.calls);
    }
    // A reload bringing the value the key holds: the write-back finds it equal.
    scene.run([&] {
        scene.store()->set(key, JSONValue(2.5));
        EXPECT_FALSE(SettingBinding::writeBack(*scene.store(), key, 2.5, 2.0, [&] { ++calls; }));
        // An integer in the file counts as its double.
        scene.store()->set(key, JSONValue(std::int64_t{3}));
        EXPECT_FALSE(SettingBinding::writeBack(*scene.store(), key, 3.0, 2.0, [&] { ++calls; }));
        return true;
    });
    // Still the two calls from the table: neither write-back ran its callback.
    EXPECT_EQ(calls, 2);
}

TEST(SettingBindings, TheAppIconRowsWriteTheirKeyThenTellTheApplicationOnce) {
    std::vector<std::string> told;
    // The hook needs the scene and the scene's constructor needs the hooks, so the hook reaches
    // the scene through this pointer, filled in once the scene exists. No app-icon write may
    // happen before that.
    BindingScene* current = nullptr;
    PreferenceHooks hooks;
    // The recording fake reads the key as it stands when it is told.
    std::string watched;
    hooks.onAppIconsChanged = [&] {
        auto reply = current->store()->value(watched);
        told.push_back(reply && reply->explicit_ ? "set" : "unset");
    };
    BindingScene scene("", hooks);
    current = &scene;
    scene.run([&] {
        GeneralSettingsView& pane = scene.rootView().generalPane();
        // Generic because the rows carry booleans, an integer and tokens. watched is set before
        // the write, as the hook reads it during the write; a single "set" therefore shows both
        // the order and the count.
        const auto check = [&](const std::string& key, auto property, auto value, const JSONValue& written) {
            SCOPED_TRACE(key);
            watched = key;
            told.clear();
            const auto binding = pane.appIconBinding(property);
            binding.write(value);
            EXPECT_EQ(told, std::vector<std::string>{"set"}) << "once, after the write";
            EXPECT_EQ(scene.store()->value(key)->value, written);
            EXPECT_EQ(binding.value(), value) << "read back through the settings";
        };
        namespace P = AppIconProperties;
        check("app-icons.enabled", P::enabled, false, JSONValue(false));
        // The two menu-bar keys lie outside the app-icons table, yet their rows go through the
        // same hook.
        check("menu-bar.show-number", P::showNumber, false, JSONValue(false));
        check("menu-bar.show-count", P::showCount, false, JSONValue(false));
        check("app-icons.group-by-app", P::groupByApp, true, JSONValue(true));
        check("app-icons.max", P::max, std::int64_t{6}, JSONValue(std::int64_t{6}));
        // Tokens are stored as their text, so the expected JSON value is a string while the
        // binding reads back the token.
        check("app-icons.show-on", P::showOn, AppIconsShowOnToken::all, JSONValue("all"));
        check("app-icons.show-on", P::showOn, AppIconsShowOnToken::hover, JSONValue("hover"));
        check("app-icons.show-on", P::showOn, AppIconsShowOnToken::current, JSONValue("current"));
        check("app-icons.style", P::style, AppIconsStyleToken::mono, JSONValue("mono"));
        check("app-icons.style", P::style, AppIconsStyleToken::color, JSONValue("color"));
        return true;
    });
}

}  // namespace
}  // namespace kestrune
