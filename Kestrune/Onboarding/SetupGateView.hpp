#pragma once

// The setup gate's content, 600 wide: the header, a full-height form of
// the "Required" rows and, when any optional row has a status, the
// "Optional" rows under a header that offers "Apply Recommended" while a
// recommended row is needed; and a footer with "Quit Kestrune" and the
// default button "Continue", enabled only when the model allows it.
// Built again on each change of the model.

#include "Kestrune/Onboarding/SetupGateModel.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>

namespace kestrune {

class TextSystem;

class SetupGateView {
public:
    static constexpr double width = 600;
    static constexpr const char* title = "Set up Kestrune";
    static constexpr const char* subtitle = "Kestrune starts arranging windows once both required items are on.";
    static constexpr const char* continueToolTip = "Turn on both required items to continue.";
    /// The width a row is laid out in: the window's, less the form's insets and its group's.
    static constexpr double rowWidth = width - 2 * 8 - 2 * 20 - 2 * 10;

    SetupGateView(SetupGateModel& model, const TextSystem& text, std::function<double()> now, std::function<void()> onQuit)
        : model_(model), text_(text), now_(std::move(now)), onQuit_(std::move(onQuit)) {}

    ViewNode body(const ViewEnvironment& environment) const;

private:
    ViewNode rowNode(const GateRow& row, const ViewEnvironment& environment) const;

    SetupGateModel& model_;
    const TextSystem& text_;
    std::function<double()> now_;
    std::function<void()> onQuit_;
};

}  // namespace kestrune
