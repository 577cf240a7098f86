#pragma once

// The coach panel's window: a borderless non-activating floating panel
// (level 3, on every Space, dark, clear) holding the coach view. It becomes
// key only while `allowsKey` is set, which the tour does only while a
// shortcut is being recorded, so clicks on its buttons leave the practice
// window key and its application in front. Never main. Main thread.

#include "Kestrune/Views/ViewWindowHost.hpp"
#include "Platform/Panels/Panels.hpp"

#include <memory>

namespace kestrune {

class ProcessContext;

class CoachPanel {
public:
    static constexpr Size initialContentSize{560, 160};
    /// Joins all Spaces (1), stationary (16), ignored by window cycling (64).
    static constexpr std::uint32_t collectionBehavior = 81;

    static PanelOptions options();

    /// A new panel showing `build`; it cannot become key.
    CoachPanel(ProcessContext& context, ViewWindowHost::Build build);

    PanelId id() const { return host_->panel(); }
    /// The panel's content: the hosting view of the coach view.
    ViewWindowHost& host() { return *host_; }

    bool allowsKey() const { return allowsKey_; }
    void setAllowsKey(bool allow);
    bool canBecomeKeyWindow() const { return allowsKey_; }
    bool canBecomeMainWindow() const { return false; }

private:
    Panels& panels_;
    std::unique_ptr<ViewWindowHost> host_;
    bool allowsKey_ = false;
};

}  // namespace kestrune
