#pragma once

// A window of the program drawn by a view tree, as HUDPanelContent puts a
// tree into a HUD panel: made from PanelOptions (a forced appearance when
// given), the tree laid out across the window's width, drawn through a
// PanelContentHost (pixels handed only where the tree changed), pointer
// events to the tree and keys into the window's focus chain, after the main
// menu's key equivalents (which the process's local monitors precede, on the
// platform's side; Copy and Select All reach its selectable text), the
// focused control's ring drawn while the window is key. What the tree
// does not take (will-close, key status, moves, miniaturising, keys no
// control wanted) goes to the controller's `onWindowEvent`. Its views read
// the environment it keeps: read when it is made and again on each change
// of the accessibility display options. Nodes' `observes` subscribe through
// the workspace or the process's default notification centre. A window movable by its background moves with a drag that
// began where no control lies. Main thread.

#include "Kestrune/Views/PanelContentHost.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewTextSelection.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace kestrune {

class ProcessContext;

class ViewWindowHost {
public:
    using Build = std::function<ViewNode(const ViewEnvironment& environment)>;
    /// The tracking the window's content asks for: entries, exits and moves while the program is active.
    static constexpr std::uint32_t trackingOptions =
        panelTracking::enteredAndExited | panelTracking::mouseMoved | panelTracking::inVisibleRect;

    /// `forcedDark`: the window's own appearance (true dark, false light); none: the system's.
    ViewWindowHost(ProcessContext& context, PanelOptions options, Build build, std::optional<bool> forcedDark = std::nullopt);
    /// Closes the window.
    ~ViewWindowHost();
    ViewWindowHost(const ViewWindowHost&) = delete;
    ViewWindowHost& operator=(const ViewWindowHost&) = delete;

    PanelId panel() const { return panel_; }
    WindowNumber windowNumber() const;
    ViewHost& view() { return view_; }
    ViewFocusChain& focusChain() { return focus_; }
    PanelContentHost& content() { return content_; }
    const ViewEnvironment& environment() const { return environment_; }
    /// In place of the system's (tests); the window rebuilds.
    void setEnvironment(ViewEnvironment environment);

    /// The model changed: the tree is built again now and drawn at the next commit point.
    void rebuild();
    /// The window takes the size its tree fits under `proposal` (its top edge kept); that size.
    Size fitToContent(Size proposal);
    /// The window's content takes `size` (its top edge kept) and the tree is laid out across it.
    void resizeContent(Size size);

    /// What the tree does not take; the window may be let go from within it.
    std::function<void(const PanelEvent&)> onWindowEvent;
    /// The window's events, as its handler gets them; true when taken.
    bool handle(const PanelEvent& event);

private:
    /// The size the tree is laid out in: the window's content rect (below a title bar).
    void layOutAcrossWindow();
    /// From the window's top-left corner to its content's, and back.
    Point toContent(Point inWindow) const { return {inWindow.x - contentOffset_.x, inWindow.y - contentOffset_.y}; }
    Point toWindow(Point inContent) const { return {inContent.x + contentOffset_.x, inContent.y + contentOffset_.y}; }
    void showMenu(const ViewMenu& menu, Point screen);
    /// A main menu item's action chosen by its key equivalent ("copy:").
    void runMenuAction(const std::string& action);
    /// To the controller; false when the host went meanwhile.
    bool tellController(const PanelEvent& event);
    /// Builds the tree again when the focus ring is not where the focus and key status put it.
    void moveFocusRing();

    /// A press on the background of a window movable by its background, and
    /// its drags: where it began on the screen and the window's origin then.
    struct BackgroundDrag {
        Point start;
        Point origin;
    };
    std::optional<BackgroundDrag> backgroundDrag_;
    bool movableByBackground_ = false;

    ProcessContext& context_;
    Build build_;
    std::optional<bool> forcedDark_;
    ViewEnvironment environment_;
    PanelId panel_ = 0;
    ViewHost view_;
    PanelContentHost content_;
    ViewFocusChain focus_;
    ViewTextSelection selection_;
    Size laidOutSize_{-1, -1};
    /// Where the content's top-left corner lies in the window, top-left.
    Point contentOffset_{};
    std::optional<WorkspaceSubscription> displayOptions_;
    std::optional<WorkspaceSubscription> resized_;
    std::shared_ptr<ViewWindowHost*> self_ = std::make_shared<ViewWindowHost*>(this);
};

}  // namespace kestrune
