#pragma once

// The desktop preview card's content view: it keeps the card's view tree
// (laid out at its ideal size) between shows, draws it into the card's
// panel when there is one, and hands the panel's pointer and key events to
// the card. A new card view keeps the state of the one it replaces. Main
// thread.

#include "Kestrune/MinimapPreviewCard/MinimapPreviewCardView.hpp"
#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewImage.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class MinimapPreviewCardHost {
public:
    MinimapPreviewCardHost(const TextSystem& text, std::function<double()> now);

    /// Draws into the panel from now on.
    void attachPanel(ViewCommits& commits, Logger& logger, PanelId panel);
    /// The card to show; its state is the host's.
    void setCard(MinimapPreviewCardView card);
    const MinimapPreviewCardView& card() const { return card_; }
    /// Builds and lays the tree out again, and draws it.
    void refresh();
    /// The tree's ideal size.
    Size fittingSize() const;
    /// A pointer or key event of the panel, whose content is `height` high.
    bool handle(const PanelEvent& event, double height);

    const ViewHost& host() const { return host_; }
    ViewHost& host() { return host_; }
    std::shared_ptr<MinimapPreviewCardView::State> state() const { return state_; }

private:
    std::shared_ptr<MinimapPreviewCardView::State> state_ = std::make_shared<MinimapPreviewCardView::State>();
    MinimapPreviewCardView card_;
    ViewImageCache images_;
    ViewHost host_;
    std::unique_ptr<PanelContentHost> content_;
};

}  // namespace kestrune
