#pragma once

// The warning a recovery instance shows when windows of the dead instance are
// still hosted: a floating card, on every Desktop and over full-screen
// applications, that names the windows (five at most, then "and N more") and
// tells the user to open the program once more, with an OK button. The card
// is a view tree on the panel; the panel never closes itself, its owner
// orders it out. Main thread.

#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneRules/Recovery/ExitHandBackWarning.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace kestrune {

class ProcessContext;

class StuckWindowsWarningPanel {
public:
    static constexpr std::int64_t maxRows = 5;
    static constexpr double width = 420;
    static constexpr double baseHeight = 150;
    /// Each row and the `more` line.
    static constexpr double lineHeight = 20;
    static constexpr double padding = 16;
    static constexpr double spacing = 8;
    static constexpr double cornerRadius = 18;
    static constexpr double borderWidth = 0.75;
    static constexpr double topInset = 24;
    /// From macOS 26 the card is glass; before, a flat dark card.
    static constexpr int glassMajor = 26;
    static constexpr double glassOpacity = 0.85;

    StuckWindowsWarningPanel(ProcessContext& context, const std::vector<ExitHandBackWarning::Window>& windows,
                             std::function<void()> onOK);
    StuckWindowsWarningPanel(const StuckWindowsWarningPanel&) = delete;
    StuckWindowsWarningPanel& operator=(const StuckWindowsWarningPanel&) = delete;

    /// 150 points and 20 for each row and the `more` line.
    static double height(const ExitHandBackWarning::Copy& copy);
    /// The card of `copy` on macOS `osMajor`; OK runs `onOK`.
    static ViewNode content(const ExitHandBackWarning::Copy& copy, int osMajor, std::function<void()> onOK);

    /// Top centre of the main screen's visible frame (else the first
    /// screen's), in front without activating; with no screen, `onOK` at once.
    void show();
    void orderOut();
    bool visible() const;
    /// The OK button of the tree, as a click on it.
    void pressOK();

    const ExitHandBackWarning::Copy copy;
    const std::function<void()> onOK;
    const std::unique_ptr<HUDPanel> panel;
    HUDPanelContent& view() { return *content_; }

private:
    ProcessContext& context_;
    std::unique_ptr<HUDPanelContent> content_;
};

}  // namespace kestrune
