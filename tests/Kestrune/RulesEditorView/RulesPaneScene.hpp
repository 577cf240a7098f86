#pragma once

// The Settings window on its Rules tab, with every assignment of the rules
// list kept as the store made it.

#include "Kestrune/RulesEditorView/RulesEditorView.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "tests/Kestrune/Preferences/SettingsWindowScene.hpp"

#include <string>
#include <vector>

namespace kestrune::testing {

/// A file whose rules list is empty: without one the store seeds its two.
inline constexpr const char* noRulesConfig = "rules = []\n";

class RulesPaneScene : public SettingsWindowScene {
public:
    explicit RulesPaneScene(const std::string& configText = noRulesConfig,
                            const std::string& scenarioText = settingsScenario)
        : SettingsWindowScene({}, {}, configText, {}, scenarioText) {
        show(PreferencesWindowController::Tab::rules);
        run([&] {
            rules->onChange = [this] { assigned.push_back(rules->rules()); };
            return true;
        });
        world.advance(1);
    }

    RulesEditorView& pane() { return rootView().rulesPane(); }
    ViewProbe keys() { return ViewProbe(controller->hosting().view(), &controller->hosting().focusChain()); }
    std::vector<AppRule> list() {
        return run([&] { return rules->rules(); });
    }
    AppRule rule(std::size_t place) { return list().at(place); }
    std::string cell(std::size_t place, const char* name) { return RulesEditorView::cellID(rule(place).id, name); }
    /// A click through the window's focus chain, then every turn it queued.
    bool click(const std::string& id) {
        return run([&] { return keys().click(id); });
    }
    bool type(const std::string& id, const std::string& text) {
        return run([&] {
            ViewProbe probe = keys();
            return probe.click(id) && probe.type(text);
        });
    }
    std::string text(const std::string& id) {
        return run([&] { return probe().text(id); });
    }
    std::string value(const std::string& id) {
        return run([&] { return probe().value(id); });
    }
    bool enabled(const std::string& id) {
        return run([&] { return probe().enabled(id); });
    }
    const ViewNode* node(const std::string& id) {
        return run([&] {
            const PlacedNode* placed = probe().byID(id);
            return placed ? placed->node : nullptr;
        });
    }
    /// A click as the user makes it on the screen, at the node's centre.
    void clickOnScreen(const std::string& id) {
        const Point at = run([&] {
            const Rect content = panels().contentRect(controller->hosting().panel());
            const Rect frame = probe().byID(id)->frame;
            return Point{content.minX() + frame.midX(), 1080 - content.maxY() + frame.midY()};
        });
        world.click(at, false, 0, 1);
        world.runUntilIdle();
    }
    /// The switch's key as the configuration holds it: "unset", "true", "false" or "other".
    std::string switchKey() {
        return run([&] {
            const auto read = ConfigKeyPath::get(context->configStore().config, RulesEditorView::switchKey);
            if (!read || !read->explicit_) return std::string("unset");
            const auto value = read->value.boolValue();
            return value ? std::string(*value ? "true" : "false") : std::string("other");
        });
    }

    /// Every list the store was assigned, in order.
    std::vector<std::vector<AppRule>> assigned;
};

}  // namespace kestrune::testing
