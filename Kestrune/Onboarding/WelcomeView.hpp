#pragma once

// The welcome card's content, 540 wide: the icon and "Welcome to
// Kestrune", the moving picture of the user's windows, the text, the
// "Enable Scratchpad" checkbox when a setter was given (a refused change
// keeps the box as it was and says why), and "Skip Tour" (Escape) and
// "Get Started" (Return). A change of the stored Scratchpad flag elsewhere
// in the program, heard as a user-defaults change, updates the box and
// clears the refusal. Made once per showing; main thread.

#include "Kestrune/Onboarding/StripPicture.hpp"
#include "Kestrune/Onboarding/WelcomeWindowOutline.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Workspace/Image.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

class MainQueue;

class WelcomeView {
public:
    static constexpr double width = 540;
    static constexpr const char* title = "Welcome to Kestrune";
    static constexpr const char* text =
        "Kestrune lines up the windows on each Desktop side by side in a Strip, and you move along it from the "
        "keyboard. Setup and a short tour take about two minutes.";
    static constexpr const char* refusal = "Some windows couldn’t be returned to the Desktop. Scratchpad is still on.";
    static constexpr const char* startID = "welcome.start";

    struct Inputs {
        std::vector<WelcomeWindowOutline> outlines;
        /// Switches the Scratchpad and answers whether it did; none: no checkbox.
        std::function<bool(bool)> setScratchpadEnabled;
        std::function<void()> onStart;
        std::function<void()> onSkip;
        /// The stored flag ("labsScratchpadEnabled", false when unset), read now.
        std::function<bool()> storedScratchpadEnabled;
        std::optional<Image> icon;
    };

    /// `changed` asks the window to build again.
    WelcomeView(Inputs inputs, MainQueue& queue, std::function<void()> changed);
    /// Stops the picture's timer.
    ~WelcomeView();
    WelcomeView(const WelcomeView&) = delete;
    WelcomeView& operator=(const WelcomeView&) = delete;

    ViewNode body(const ViewEnvironment& environment);

    bool scratchpadEnabled() const { return scratchpadEnabled_; }
    bool scratchpadDisableRefused() const { return scratchpadDisableRefused_; }
    const std::vector<WelcomeWindowOutline>& outlines() const { return inputs_.outlines; }
    /// The picture's state, which its timer holds weakly.
    const std::shared_ptr<StripPicture::State>& pictureState() const { return picture_; }

private:
    void setScratchpad(bool on);
    void defaultsChanged();

    Inputs inputs_;
    MainQueue& queue_;
    std::function<void()> changed_;
    bool scratchpadEnabled_ = false;
    bool scratchpadDisableRefused_ = false;
    std::shared_ptr<StripPicture::State> picture_ = std::make_shared<StripPicture::State>();
    ViewImageCache images_;
    /// Held weakly by the view's handlers.
    std::shared_ptr<WelcomeView*> self_ = std::make_shared<WelcomeView*>(this);
};

}  // namespace kestrune
