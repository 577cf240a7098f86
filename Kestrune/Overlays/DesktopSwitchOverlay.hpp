#pragma once

// The card shown for a moment in the middle of a display after it moved to
// another Desktop: the Desktop's name in large type with "Desktop N" below
// it, or only its number. One panel, made on the first show and reused;
// every show and hide raises a generation, so a delayed step of an older one
// does nothing. Main thread.

#include "Kestrune/Overlays/HUDPanel.hpp"
#include "Kestrune/Overlays/HUDPanelContent.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class ProcessContext;

struct DesktopSwitchOverlayView {
    std::int64_t number = 0;
    std::optional<std::string> name = std::nullopt;
    double maxWidth = 560;
    int osMajor = 15;
    bool reduceTransparency = false;

    /// The widest card on a visible frame this wide: 80 points less, at most 560, never below 0.
    static double maxWidthFor(double visibleWidth);
    ViewNode build() const;
};

class DesktopSwitchOverlayController : public std::enable_shared_from_this<DesktopSwitchOverlayController> {
public:
    static constexpr double fadeInSeconds = 0.12;
    static constexpr double holdSeconds = 0.9;
    static constexpr double fadeOutSeconds = 0.45;

    explicit DesktopSwitchOverlayController(ProcessContext& context);
    ~DesktopSwitchOverlayController();

    /// Shows the card centred on the screen's visible frame and schedules its
    /// fade 1.02 s from now; a visible card keeps its alpha (no flash).
    void show(std::int64_t number, const std::optional<std::string>& name, const Screen& screen);
    /// Fades the card out now; nothing before the first show.
    void hide();

    std::uint64_t generation() const { return generation_; }
    const HUDPanel* panel() const { return panel_.get(); }
    HUDPanelContent* content() { return content_.get(); }
    /// The card last shown; none before the first show.
    const std::optional<DesktopSwitchOverlayView>& shown() const { return view_; }

private:
    /// Fades to 0 and orders the panel out at the end, unless a newer show or hide came.
    void fadeOut(std::uint64_t generation);

    ProcessContext& context_;
    std::unique_ptr<HUDPanel> panel_;
    std::unique_ptr<HUDPanelContent> content_;
    std::optional<DesktopSwitchOverlayView> view_;
    std::uint64_t generation_ = 0;
    WorkItem fade_;
};

}  // namespace kestrune
