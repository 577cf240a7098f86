#pragma once

// The compact numeric rows of the Settings panes: the gap stepper (placed
// three times by the Layout tab), navigate sensitivity, the edge-scroll
// speed multiplier field, the edge-scroll trigger band and the warp delay.
// Each is bound to the pane's number; the values shown use the user's
// number format with monospaced digits in a fixed width, so the row does
// not jump. Steppers and stepped sliders move on the decimal grid of their
// step. The rows keep nothing between builds. Main thread.

#include "Kestrune/Preferences/NumberFormat.hpp"
#include "Kestrune/Preferences/PreferencesNumberField.hpp"
#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kestrune {

class PreferencesModel;

struct FineTuningRows {
    static constexpr double gapMaximum = 200;
    static constexpr double warpDelayMaximum = 2;
    static constexpr double warpDelayStep = 0.05;
    static constexpr double rowSpacing = 10;

    /// A value as the rows show it: monospaced digits, secondary, trailing in a box `width` wide.
    static ViewNode valueLabel(const std::string& id, const std::string& shown, double width,
                               const ViewEnvironment& environment);
    /// "7 pt" for 7.9: truncated.
    static std::string gapText(double points, const NumberFormat& format);
    /// "8 px" for 7.5: rounded half away from zero.
    static std::string bandText(double pixels, const NumberFormat& format);
    /// "%.2f s".
    static std::string warpDelayText(double seconds, const NumberFormat& format);

    /// Title, a flexible space, the value ("N pt", 52 wide) and a stepper
    /// 0…200 in steps of 1. A change to a value other than `stored` (the
    /// key as the pane last read it) calls `apply` and then `onSettingsChanged`.
    static ViewNode gapStepper(const std::string& id, const std::string& title, ViewBinding<double> value,
                               std::function<void(double)> apply, double stored,
                               std::function<void()> onSettingsChanged, const NumberFormat& format,
                               const ViewEnvironment& environment);
    /// A slider 0…1 in steps of 0.01 with the caption "more", over its help.
    static ViewNode navigateSensitivity(const std::string& id, ViewBinding<double> value, double width,
                                        const ViewEnvironment& environment);
    /// A number field of 0–2 fraction digits, 52 wide, then "x", over its help.
    static ViewNode speedMultiplier(const std::string& id, ViewBinding<double> value, PreferencesModel* model,
                                    std::shared_ptr<PreferencesNumberField::State> state, const NumberFormat& format,
                                    double width, const ViewEnvironment& environment);
    /// A slider `minimum`…`maximum` in steps of 1, then "N px", over its help.
    static ViewNode triggerBand(const std::string& id, ViewBinding<double> value, double minimum, double maximum,
                                const NumberFormat& format, double width, const ViewEnvironment& environment);
    /// A flexible space, the value ("%.2f s", 60 wide) and a stepper 0…2 in steps of 0.05, over its help.
    static ViewNode warpDelay(const std::string& id, ViewBinding<double> value, const NumberFormat& format,
                              double width, const ViewEnvironment& environment);
};

}  // namespace kestrune
