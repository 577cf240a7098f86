/*
 * Keeps the rule list and the configuration's entries in step both ways: setRules copies an edit
 * into the configuration and schedules a write, while a reload comes back through applyReload,
 * which raises a flag so that setRules skips the write-back.
 */
#include "Kestrune/Store/RulesStore.hpp"

#include "KestruneControl/Config/AppRuleEntry.hpp"

namespace kestrune {

RulesStore::RulesStore(std::shared_ptr<ConfigStore> config) : config_(std::move(config)) {
    rules_ = AppRuleEntry::rules(config_->config.rules);
}

std::shared_ptr<RulesStore> RulesStore::create(std::shared_ptr<ConfigStore> config) {
    auto store = std::make_shared<RulesStore>(config);
    // This store owns the configuration, which keeps the handler; a strong capture would form a
    // cycle and neither would be freed.
    std::weak_ptr<RulesStore> weak = store;
    config->reloadHandlers.push_back([weak] {
        if (auto live = weak.lock()) live->applyReload();
    });
    return store;
}

void RulesStore::setRules(std::vector<AppRule> rules) {
    for (auto& observer : willChange) {
        if (observer) observer();
    }
    rules_ = std::move(rules);
    if (!isApplyingReload_) writeBack();
    if (onChange) onChange();
}

void RulesStore::writeBack() {
    config_->config.rules = AppRuleEntry::entries(rules_);
    config_->scheduleWrite();
    config_->scheduleSettingsChanged();
}

void RulesStore::applyReload() {
    const auto& entries = config_->config.rules;
    auto configured = entries ? *entries : AppRuleEntry::entries(AppRule::seededDefaults());
    // An unchanged reload stops here, before any observer is called.
    if (configured == AppRuleEntry::entries(rules_)) return;
    isApplyingReload_ = true;
    setRules(AppRuleEntry::rules(configured));
    isApplyingReload_ = false;
}

}  // namespace kestrune
