#pragma once

// The setup gate: the window that stands between launch and tiling until
// Accessibility is granted and the displays have separate Spaces. One
// showing holds a model of five rows (two required, three optional), polls
// their statuses once a second and whenever the program becomes active,
// raises the gate when Continue turns on, and on Continue (after asking
// about recommended rows still pending) closes and runs the shell's
// continuation. The rows' closures and every deferred call hold the
// controller weakly. Main thread.

#include "Kestrune/Onboarding/SetupGateModel.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Queue/WorkItem.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class OnboardingBackdrop;
class ProcessContext;
class SetupGateView;
class Settings;
class ViewWindowHost;

class SetupGateController {
public:
    static constexpr Size contentSize{600, 520};
    static constexpr const char* windowTitle = "Set up Kestrune";
    /// The band the gate is the left part of: its width, a gap and room for the tour beside it.
    static constexpr double bandGap = 24, bandCompanion = 760;
    static constexpr double pollSeconds = 1.0;
    /// The most the window grows to hold its rows.
    static constexpr double fittingHeight = 900;

    /// `onQuit` ends the program ("Quit Kestrune"); `settings` is where the
    /// edge-tiling fix stores its switch.
    SetupGateController(ProcessContext& context, Settings& settings, std::shared_ptr<OnboardingBackdrop> backdrop,
                        std::function<void()> onContinue, std::function<void()> onQuit);
    ~SetupGateController();
    SetupGateController(const SetupGateController&) = delete;
    SetupGateController& operator=(const SetupGateController&) = delete;

    const std::shared_ptr<OnboardingBackdrop> backdrop;
    /// The shell's continuation, run after the gate has closed.
    const std::function<void()> onContinue;
    /// Each show and close, for the shell's record ("SetupGateController.show").
    std::function<void(const std::string&)> onStep;
    /// Runs the confirmation modally; at first the platform's own run.
    std::function<AlertAnswer(const AlertDescription&)> runModal;

    /// The gate's window while it is shown.
    std::optional<PanelId> window;
    /// Set by the Accessibility row's "Open…": its "Not allowed" reads "Waiting…".
    bool waitingForAccess = false;
    /// The model of the current showing; null while the gate is not shown.
    SetupGateModel* model() { return model_.get(); }
    /// The window's content while it is shown (tests).
    ViewWindowHost* hosting() { return hosting_.get(); }

    /// Accessibility trusted with readable windows, and Spaces on or unknown.
    static bool requirementsMet(ProcessContext& context);

    /// Shows the gate, or raises it when it is shown.
    void show();
    /// Takes the gate down; the backdrop stays. Safe when it is not shown.
    void close();
    /// One poll: refreshes, and raises the gate when Continue has just turned on.
    void poll();
    /// Continue: closes and continues when the requirements are met and the user agrees.
    void requestContinue();

private:
    std::vector<GateRow> makeRows();
    void raise();
    void place(PanelId panel);
    /// Whether to continue: yes at once with nothing recommended pending, else as the alert answers.
    bool confirm();
    void rebuildSoon();
    void note(const std::string& text) const;

    ProcessContext& context_;
    Settings& settings_;
    std::function<void()> onQuit_;
    std::unique_ptr<SetupGateModel> model_;
    std::unique_ptr<SetupGateView> view_;
    std::unique_ptr<ViewWindowHost> hosting_;
    std::optional<WorkItem> pollTimer_;
    std::optional<WorkspaceSubscription> activeObserver_;
    /// The confirmation alert is up: the poll waits (a timer of the default run-loop mode would not fire).
    bool confirming_ = false;
    bool rebuildPending_ = false;
    std::shared_ptr<SetupGateController*> self_ = std::make_shared<SetupGateController*>(this);
};

}  // namespace kestrune
