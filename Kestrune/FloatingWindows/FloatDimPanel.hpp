#pragma once

// The non-activating black scrim panel laid over a window to dim it. Its
// content is a FloatDimView, drawn through the panel's content host at each
// new size (a move alone hands nothing). The panel goes with the object:
// dropping it closes the window.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <memory>
#include <optional>

namespace kestrune {

class PanelContentHost;
class ProcessContext;

class FloatDimPanel {
public:
    /// NSWindow.AnimationBehavior: none.
    static constexpr std::int64_t animationNone = 2;

    /// NSWindow.CollectionBehavior: transient, ignores cycle; what a float's scrim has.
    static constexpr std::uint32_t scrimCollection = 72;

    explicit FloatDimPanel(ProcessContext& context, std::uint32_t collection = 0);
    ~FloatDimPanel();
    FloatDimPanel(const FloatDimPanel&) = delete;
    FloatDimPanel& operator=(const FloatDimPanel&) = delete;

    /// Bottom-left, as the panel's own frame is.
    void setFrame(const Rect& frame, bool display);
    /// The frame last set; none before the first.
    const std::optional<Rect>& frame() const { return frame_; }
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha);
    void orderWindow(PanelOrder place, WindowNumber relativeTo);
    void orderOut();
    /// 0 once the panel is gone.
    WindowNumber windowNumber();

    std::int64_t animationBehavior = 0;
    /// The content layer's colour: black for a dim, the system gray for a
    /// resize tint.
    bool systemGray() const { return systemGray_; }
    void setSystemGray(bool gray);
    const PanelContentHost& content() const { return *content_; }

private:
    Panels& panels_;
    PanelId panel_ = 0;
    double alpha_ = 1;
    bool systemGray_ = false;
    Size size_;
    std::optional<Rect> frame_;
    std::unique_ptr<PanelContentHost> content_;
};

}  // namespace kestrune
