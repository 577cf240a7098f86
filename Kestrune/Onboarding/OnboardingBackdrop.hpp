#pragma once

// The one dimming backdrop of the first-run cards and the tour: a
// borderless, click-through window per screen that holds a blur and a black
// veil, shown in one of two layers. `front` sits at the normal level
// directly below the card window (only the card, higher levels and the
// menu bar stay bright); `behind` sits just above the desktop icons, below
// every normal window (the user's windows stay bright over a dim desktop).
// It owns no card: it remembers the card's window number and asks the
// platform each time whether that window is there and visible. It never
// takes clicks or focus.
//
// Shows fade in over 0.2 s, hides fade out over 0.2 s and then order the
// windows out; a change of layer fades out and in again over 0.125 s each,
// its second half only while the layer is still the one asked for; under
// Reduce Motion (read at each fade) every change is at once. While shown,
// a change of the screens or of the accessibility display options rebuilds
// the windows at once, and the program becoming active orders them again.
// Fade completions hold the backdrop weakly with its generation (a hide or
// a rebuild raises it). Main thread.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessContext;
struct ViewEnvironment;
struct ViewNode;
class BackdropWindow;

class OnboardingBackdrop : public std::enable_shared_from_this<OnboardingBackdrop> {
public:
    enum class Layer { front, behind };

    /// The black veil's opacity, and the stronger one under Reduce Transparency or Increase Contrast.
    static constexpr double veilOpacity = 0.58;
    static constexpr double strongVeilOpacity = 0.68;
    static constexpr double fadeSeconds = 0.2;
    static constexpr double relayerHalfSeconds = 0.125;
    /// Joins all Spaces, stationary, ignored by window cycling.
    static constexpr std::uint32_t collectionBehavior = 81;
    /// NSWindow.AnimationBehavior.none.
    static constexpr std::int64_t noAnimation = 2;

    explicit OnboardingBackdrop(ProcessContext& context);
    ~OnboardingBackdrop();
    OnboardingBackdrop(const OnboardingBackdrop&) = delete;
    OnboardingBackdrop& operator=(const OnboardingBackdrop&) = delete;

    /// Each call as asked ("OnboardingBackdrop.show front 12", "OnboardingBackdrop.hide").
    std::function<void(const std::string&)> onStep;

    /// The layer shown; none while hidden.
    const std::optional<Layer>& layer() const { return layer_; }
    /// Shows the backdrop in `at`; a card given replaces the remembered one.
    void show(Layer at, std::optional<WindowNumber> card);
    /// Fades the backdrop out and removes it; nothing while no window is shown.
    void hide();
    /// Places a card window before it is shown: centred on the visible frame
    /// of the display under the pointer, raised by a tenth of its height.
    void placeCard(PanelId card);

    /// The level of the `behind` layer: the desktop icons' plus one, read once.
    std::int32_t behindLevel();
    /// The live windows, one per screen in the screen list's order, and
    /// those still fading out after a hide (tests).
    std::vector<PanelId> windows() const;
    std::vector<PanelId> retiring() const;
    /// The dim view a window of `size` shows, as the environment says.
    static ViewNode dimView(Size size, const ViewEnvironment& environment);

private:
    void makeWindows();
    void orderWindow(const BackdropWindow& window, Layer layer);
    void orderAll(Layer layer);
    /// Every live window's alpha to `to` over `seconds`, then `done` once (at once under Reduce Motion).
    void fade(double to, double seconds, std::function<void()> done);
    void observeScreens();
    void rebuild();
    void reorder();
    /// Orders out and lets go of the retiring windows of one hide.
    void retire(const std::vector<PanelId>& group);
    /// The remembered card, when it is there and visible.
    std::optional<WindowNumber> shownCard();
    void note(const std::string& text) const;

    ProcessContext& context_;
    std::optional<Layer> layer_;
    std::vector<std::unique_ptr<BackdropWindow>> windows_;
    std::vector<std::unique_ptr<BackdropWindow>> retiring_;
    std::optional<WindowNumber> card_;
    std::vector<WorkspaceSubscription> observers_;
    std::optional<std::int32_t> behindLevel_;
    std::uint64_t generation_ = 0;
};

}  // namespace kestrune
