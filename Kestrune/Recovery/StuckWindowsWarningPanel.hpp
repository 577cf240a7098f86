#pragma once

// The warning a recovery instance shows when windows of the dead instance are
// still hosted: a titled card that lists them, with an OK button. At its
// least: the card's text and state, no window of its own yet.

#include "KestruneRules/Recovery/ExitHandBackWarning.hpp"

#include <functional>
#include <utility>
#include <vector>

namespace kestrune {

class StuckWindowsWarningPanel {
public:
    static constexpr std::int64_t maxRows = 8;

    StuckWindowsWarningPanel(const std::vector<ExitHandBackWarning::Window>& windows, std::function<void()> onOK)
        : copy(ExitHandBackWarning::copy(windows, maxRows)), onOK(std::move(onOK)) {}

    void show() { visible = true; }
    void orderOut() { visible = false; }
    /// The OK button.
    void pressOK() {
        if (onOK) onOK();
    }

    ExitHandBackWarning::Copy copy;
    std::function<void()> onOK;
    bool visible = false;
};

}  // namespace kestrune
