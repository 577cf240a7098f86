#pragma once

// The action note: one sentence in a dark card at the top centre of a
// display, with a close button, telling the user why an action was refused
// or what it caused. One panel (480 × 76, level 102, transient and out of
// the cycle), reused for every note; a note goes after 6 s unless the
// pointer rests on it, on its close button, and when the active Desktop
// changes. Showing one never takes focus. One per process (the context's
// `actionNotePanel()`). Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class ProcessContext;

class ActionNotePanel : public std::enable_shared_from_this<ActionNotePanel> {
public:
    static constexpr double width = 480;
    static constexpr double height = 76;
    static constexpr std::int32_t level = 102;
    static constexpr std::uint32_t collection = 72;
    static constexpr double topInset = 32;
    static constexpr double dismissSeconds = 6;

    /// Made by the context; observe() starts watching Desktop changes.
    explicit ActionNotePanel(ProcessContext& context);
    ~ActionNotePanel();
    /// Hides the note on each change of the active Desktop.
    void observe();

    /// Shows `message` with a close button labelled `dismissLabel` on the
    /// display's screen (the main screen when that one is gone; where the
    /// panel stood without any) and starts the 6 s dismissal unless the
    /// pointer is on the note.
    void show(const std::string& message, const std::string& dismissLabel, const DisplayInfo& display);
    /// Cancels the dismissal and orders the panel out.
    void hide();
    /// A 6 s dismissal in place of any, unless hovered.
    void scheduleDismiss();
    void setHovered(bool hovered);

    bool hovered() const { return hovered_; }
    bool dismissPending() const { return dismissTimer_.has_value(); }
    const HUDPanel* panel() const { return panel_.get(); }
    HUDPanelContent* content() { return content_.get(); }
    const std::string& message() const { return message_; }

    /// A note's content: the hover reporter behind the 480 × 76 card, the
    /// wrapping message and the close button.
    static ViewNode content(const std::string& message, const std::string& dismissLabel,
                            std::function<void(bool)> hovered, std::function<void()> close);

private:
    ViewNode build();
    /// The screen to place the note on.
    std::optional<Screen> screenFor(const DisplayInfo& display);

    ProcessContext& context_;
    std::unique_ptr<HUDPanel> panel_;
    std::unique_ptr<HUDPanelContent> content_;
    std::optional<WorkItem> dismissTimer_;
    bool hovered_ = false;
    std::string message_;
    std::string dismissLabel_;
    WorkspaceSubscription spaceObserver_;
};

}  // namespace kestrune
