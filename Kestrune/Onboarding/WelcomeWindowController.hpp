#pragma once

// The welcome card: the first window a new user sees, in front of the
// dimmed screens, ending in "Get Started" or "Skip Tour" (its close button
// counts as the skip). Each showing calls exactly one of the two callbacks,
// after the card has gone; it never hides the backdrop. Shown with a
// Scratchpad setter on a first launch (the card is then 414 high, else 360).
// Main thread.

#include "Kestrune/Onboarding/WelcomeWindowOutline.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class OnboardingBackdrop;
class ProcessContext;
class Settings;
class ViewWindowHost;
class WelcomeView;

class WelcomeWindowController {
public:
    static constexpr double cardWidth = 540, cardHeightWithSetter = 414, cardHeight = 360;
    static constexpr const char* windowTitle = "Welcome to Kestrune";

    WelcomeWindowController(ProcessContext& context, const Settings& settings,
                            std::shared_ptr<OnboardingBackdrop> backdrop, std::function<void()> onStart,
                            std::function<void()> onSkip);
    ~WelcomeWindowController();
    WelcomeWindowController(const WelcomeWindowController&) = delete;
    WelcomeWindowController& operator=(const WelcomeWindowController&) = delete;

    const std::shared_ptr<OnboardingBackdrop> backdrop;
    const std::function<void()> onStart;
    const std::function<void()> onSkip;
    /// Each show, for the shell's record ("WelcomeWindowController.show lab").
    std::function<void(const std::string&)> onStep;

    /// The card's window while it is shown.
    std::optional<PanelId> window;
    /// One of the callbacks has run for the current showing.
    bool proceeded = false;
    /// The card's content while it is shown (tests).
    ViewWindowHost* hosting() { return hosting_.get(); }
    WelcomeView* view() { return view_.get(); }

    /// Shows the card (with the checkbox when a setter is given), or brings
    /// the shown card to the front, the setter then unused.
    void show(std::function<bool(bool)> setScratchpadEnabled);
    /// The outlines of the windows on screen now.
    std::vector<WelcomeWindowOutline> windowOutlines();
    /// The close button.
    void windowWillClose();

private:
    void proceed(bool start);
    void removeCard();
    void raise();
    void note(const std::string& text) const;

    ProcessContext& context_;
    const Settings& settings_;
    std::unique_ptr<WelcomeView> view_;
    std::unique_ptr<ViewWindowHost> hosting_;
    std::shared_ptr<WelcomeWindowController*> self_ = std::make_shared<WelcomeWindowController*>(this);
};

}  // namespace kestrune
