#pragma once

// The limelight's dimming panel: borderless, click-through, in the normal
// window layer, never key or main, and kept out of the screenshot picker.
// Its view paints one flat black fill at the dim alpha over the whole panel;
// a flat fill needs no detail, so it is handed at one pixel per 16 points
// and again only when the alpha or the size changes. Main thread; dropping
// the panel closes its window.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"

#include <cstdint>
#include <memory>

namespace kestrune {

class PanelContentHost;
class ProcessContext;

class DimView {
public:
    /// Pixels per point of the fill.
    static constexpr double fillScale = 1.0 / 16;

    DimView(ProcessContext& context, PanelId panel);
    ~DimView();
    DimView(const DimView&) = delete;
    DimView& operator=(const DimView&) = delete;

    /// Black at that alpha from the next commit point on.
    void setDimAlpha(double alpha);
    double dimAlpha() const { return alpha_; }
    /// The panel's size changed: the fill is made again at the new size.
    void frameChanged(bool resized);
    const PanelContentHost& content() const { return *content_; }

private:
    double alpha_ = 0;
    std::unique_ptr<PanelContentHost> content_;
};

class DimPanel {
public:
    /// Style: the non-activating panel bit alone.
    static constexpr std::uint32_t styleMask = 1U << 7;
    /// Transient and ignores-cycle; not on every desktop.
    static constexpr std::uint32_t collection = 72;
    static constexpr std::int32_t level = 0;

    explicit DimPanel(ProcessContext& context);
    ~DimPanel();
    DimPanel(const DimPanel&) = delete;
    DimPanel& operator=(const DimPanel&) = delete;

    /// 0 once the window is gone.
    WindowNumber windowNumber();
    bool isVisible();
    /// Bottom-left, without immediate redisplay.
    void setFrame(const Rect& bottomLeft);
    void setAlphaValue(double alpha);
    void animateAlpha(double to, double seconds);
    void orderFrontRegardless();
    void orderOut();
    void orderBelow(WindowNumber window);
    PanelId id() const { return id_; }

    DimView& dim() { return *dim_; }

private:
    Panels& panels_;
    PanelId id_ = 0;
    std::unique_ptr<DimView> dim_;
};

}  // namespace kestrune
