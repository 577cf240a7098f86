#pragma once

// The shortcut-keys HUD: one monitor, one HUD panel of 220 × 78 at the
// bottom centre of the main screen, 120 points above its visible bottom
// (placed on each show), and the configuration key "general.show-shortcut-keys"
// kept in step with what shows. The monitors run only while it shows; so
// does a 2 s timer that rebuilds the title line (secure input). Main thread.

#include "Kestrune/Overlays/GhostKeysHUD.hpp"
#include "Kestrune/Overlays/GhostKeysMonitor.hpp"
#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class ProcessContext;

class GhostKeysController : public std::enable_shared_from_this<GhostKeysController> {
public:
    static constexpr double bottomInset = 120;
    static constexpr double titlePeriod = 2;
    static constexpr const char* configKey = "general.show-shortcut-keys";

    explicit GhostKeysController(ProcessContext& context);
    ~GhostKeysController();

    /// The title of the command bound to a chord; none when no command has it.
    std::function<std::optional<std::string>(const KeyChord&)> commandTitle;
    /// Told each entry point's name, for the shell's step record.
    std::function<void(const std::string&)> onStep;
    /// The HUD shows. Read only.
    bool visible = false;

    /// Starts the monitor, builds the panel on first use, places it on the
    /// main screen (where it was without one) and orders it front; nothing
    /// while shown.
    void show();
    /// Stops the monitor and orders the panel out; nothing while hidden.
    void hide();
    /// Shows or hides, then stores the resulting `visible` (the store writes
    /// nothing for an unchanged value).
    void setShowShortcutKeys(bool show);
    /// Shows only for the key set explicitly to true; hides otherwise.
    void applyConfiguration();

    const std::shared_ptr<GhostKeysMonitor>& monitor() const { return monitor_; }
    const HUDPanel* panel() const { return panel_.get(); }
    HUDPanelContent* content() { return content_.get(); }
    /// The card as it would be built now.
    GhostKeysView view() const;

private:
    void note(const std::string& text) {
        if (onStep) onStep(text);
    }
    void changed();
    void showHUD();

    ProcessContext& context_;
    std::shared_ptr<GhostKeysMonitor> monitor_;
    std::unique_ptr<HUDPanel> panel_;
    std::unique_ptr<HUDPanelContent> content_;
    WorkItem titleTimer_;
};

}  // namespace kestrune
