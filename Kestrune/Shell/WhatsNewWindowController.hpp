#pragma once

// The small dark floating window that lists release notes. It shows once per
// `show` and keeps its list while open: a second `show` only brings it
// forward. Closing it (the close button, "Got it" or Return) goes through
// `windowWillClose` and runs the dismissal callback at most once. Main thread.

#include "Kestrune/Shell/WhatsNewView.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

class WhatsNewWindowController : public std::enable_shared_from_this<WhatsNewWindowController> {
public:
    WhatsNewWindowController(Panels& panels, Workspace& workspace) : panels_(panels), workspace_(workspace) {}

    /// NSFloatingWindowLevel.
    static constexpr std::int32_t floatingLevel = 3;
    /// NSWindowCollectionBehaviorFullScreenAuxiliary.
    static constexpr std::uint32_t fullScreenAuxiliary = 1u << 8;

    /// The window while it is shown.
    std::optional<PanelId> window;
    std::function<void()> onDismiss;
    /// The current window was dismissed.
    bool dismissed = false;
    /// What the last window shown showed.
    std::optional<WhatsNewView> view;

    /// Shows `releases`; nothing for an empty list; only brings an open window forward.
    void show(std::vector<ReleaseNote> releases, std::function<void()> onDismiss);
    /// The window's delegate: it is about to close.
    void windowWillClose() { dismiss(); }
    /// Orders the window out and runs the callback, once per shown window.
    void dismiss();
    /// Closes the window when there is one (the view's close).
    void closeWindow();

private:
    void bringForward(PanelId panel);

    Panels& panels_;
    Workspace& workspace_;
};

}  // namespace kestrune
