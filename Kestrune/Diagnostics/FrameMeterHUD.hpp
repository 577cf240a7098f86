#pragma once

// The frame meter's HUD: a small dark panel at the top-left of the first
// display whose strips run across and whose full frame starts at x 0,
// showing the meter's live text, refreshed four times a second while the
// meter's endless measurement runs behind it. Only on a bridged launch
// (KESTRUNE_BRIDGE "1"); the user default "diagnosticsFrameMeterHUD"
// remembers that it is on. One per process (the context's
// `frameMeterHUD()`). Main thread.

#include "Kestrune/Diagnostics/FrameMeterHUDView.hpp"
#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class ProcessContext;

class FrameMeterHUD : public std::enable_shared_from_this<FrameMeterHUD> {
public:
    static constexpr std::int32_t level = 25;
    static constexpr std::uint32_t collection = 81;
    static constexpr double inset = 12;
    static constexpr double refreshSeconds = 0.25;
    static constexpr const char* defaultsKey = "diagnosticsFrameMeterHUD";

    explicit FrameMeterHUD(ProcessContext& context);
    ~FrameMeterHUD();
    FrameMeterHUD(const FrameMeterHUD&) = delete;
    FrameMeterHUD& operator=(const FrameMeterHUD&) = delete;

    /// Nothing unless bridged; else writes the default, reads it back and
    /// shows or hides by what it reads.
    void setEnabled(bool on);
    /// Shows the panel and starts the meter's endless measurement; nothing
    /// when shown already or without a display to show it on.
    void show();
    /// Sets the text from the meter, rebuilding only when it changed.
    void refresh();
    /// Stops the timer and the meter's measurement; orders the panel out.
    void hide();

    bool shown() const { return panel_ != nullptr; }
    const HUDPanel* panel() const { return panel_.get(); }
    HUDPanelContent* content() { return content_.get(); }
    const std::string& text() const { return view_.text; }

private:
    ProcessContext& context_;
    std::unique_ptr<HUDPanel> panel_;
    std::unique_ptr<HUDPanelContent> content_;
    FrameMeterHUDView view_;
    std::optional<WorkItem> timer_;
};

}  // namespace kestrune
