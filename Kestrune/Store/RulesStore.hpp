#pragma once

// The window rules in use, mirrored into the configuration's [[rules]]
// entries. Editing the list writes it back; a reload whose rules differ
// replaces it (without writing back). Main thread only.

#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneRules/AppRules/AppRule.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace kestrune {

class RulesStore : public std::enable_shared_from_this<RulesStore> {
public:
    /// Builds the list from the configuration (the seeded rules when it has
    /// none, without writing them) and registers the reload handler.
    static std::shared_ptr<RulesStore> create(std::shared_ptr<ConfigStore> config);

    /// Called after every assignment of the list.
    std::function<void()> onChange;
    /// Called before every assignment of the list (the views' change publisher).
    std::vector<std::function<void()>> willChange;

    const std::vector<AppRule>& rules() const { return rules_; }
    /// Replaces the whole list: observers, write-back (unless applying a
    /// reload), then onChange. No comparison with the list before.
    void setRules(std::vector<AppRule> rules);
    bool isApplyingReload() const { return isApplyingReload_; }

    void writeBack();
    void applyReload();

    explicit RulesStore(std::shared_ptr<ConfigStore> config);

private:
    std::shared_ptr<ConfigStore> config_;
    std::vector<AppRule> rules_;
    bool isApplyingReload_ = false;
};

}  // namespace kestrune
