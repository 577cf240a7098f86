#pragma once

// The finish card that closes the tour: the lessons shown with the keys
// that perform them now, in front of the dimmed screens. A new show
// replaces a card still up (the backdrop stays); "Done", Return and the
// close button remove the card and hide the backdrop, and call nothing
// else. Main thread.

#include "Kestrune/Onboarding/FinishRow.hpp"
#include "Platform/Panels/Panels.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

class OnboardingBackdrop;
class ProcessContext;
class ViewWindowHost;
struct FinishView;

class FinishWindowController {
public:
    static constexpr Size contentSize{520, 480};
    static constexpr const char* windowTitle = "Kestrune is ready";

    FinishWindowController(ProcessContext& context, std::shared_ptr<OnboardingBackdrop> backdrop);
    ~FinishWindowController();
    FinishWindowController(const FinishWindowController&) = delete;
    FinishWindowController& operator=(const FinishWindowController&) = delete;

    const std::shared_ptr<OnboardingBackdrop> backdrop;
    std::optional<PanelId> window;
    /// The card's content while it is shown (tests).
    ViewWindowHost* hosting() { return hosting_.get(); }

    void show(std::vector<FinishRow> rows);
    /// The close button.
    void windowWillClose();

private:
    void dismiss();
    void removeCard();

    ProcessContext& context_;
    std::unique_ptr<FinishView> view_;
    std::unique_ptr<ViewWindowHost> hosting_;
    std::shared_ptr<FinishWindowController*> self_ = std::make_shared<FinishWindowController*>(this);
};

}  // namespace kestrune
