#pragma once

// The split note: a small dark panel at the top centre of a display saying
// why windows were not stacked. One panel, made on first use and kept; each
// note replaces the text, moves it to its display and sizes it to the text.
// Hiding it after its display time is the caller's (a cancellable work
// item). Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"

#include <memory>
#include <string>

namespace kestrune {

class ProcessContext;

class SplitNote {
public:
    static constexpr double topInset = 32;
    static constexpr double displaySeconds = 1.8;
    /// Transient and out of the cycle while shown.
    static constexpr std::uint32_t shownCollection = 72;

    explicit SplitNote(ProcessContext& context) : context_(context) {}

    void show(const std::string& message, const DisplayInfo& display);
    void hide();

    const HUDPanel* panel() const { return panel_.get(); }
    HUDPanelContent* content() { return content_.get(); }
    const std::string& message() const { return message_; }

private:
    ProcessContext& context_;
    std::unique_ptr<HUDPanel> panel_;
    std::unique_ptr<HUDPanelContent> content_;
    std::string message_;
};

}  // namespace kestrune
