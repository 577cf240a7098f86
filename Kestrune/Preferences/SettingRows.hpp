#pragma once

// Pieces every Settings pane's rows share: the setting label (a title over
// an 11-point secondary help that wraps within the row and is never cut),
// the switch that uses it (its title the accessibility label, its help the
// hint), the picker row (a titled picker over an optional caption), the
// scope picker row ("This display" / "All displays" over a help)
// and the Boolean change forwarder. None keeps state. Main thread.

#include "Kestrune/Store/SettingsEnums.hpp"
#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <string>

namespace kestrune {

struct ViewPicker;

struct SettingRows {
    /// The help's font size.
    static constexpr double helpSize = 11;
    /// Between the title and its help.
    static constexpr double labelSpacing = 3;

    /// A help or caption: 11 points, secondary, wrapping within `width`.
    static ViewNode help(const std::string& id, const std::string& text, double width,
                         const ViewEnvironment& environment);
    /// The title over its help (none when the help is empty), leading.
    static ViewNode rowLabel(const std::string& id, const std::string& title, const std::string& detail,
                             double width, const ViewEnvironment& environment);
    /// A switch labelled by `rowLabel`.
    static ViewNode settingSwitch(const std::string& id, const std::string& title, const std::string& detail,
                                  ViewBinding<bool> isOn, double width, const ViewEnvironment& environment,
                                  bool enabled = true);
    /// The picker titled `title` over `caption` (none when empty), leading, 3 apart.
    static ViewNode pickerRow(const std::string& id, const std::string& title, const ViewPicker& picker,
                              const std::string& caption, double width, const ViewEnvironment& environment);
    /// A picker of the two scopes over its help.
    static ViewNode scopePickerRow(const std::string& id, const std::string& title, ViewBinding<MinimapScope> scope,
                                   const std::string& detail, double width, const ViewEnvironment& environment);
    /// A binding that, on each change of the value, calls `action` once with
    /// the new value after the write; a write of the value held calls nothing.
    static ViewBinding<bool> forwardingChanges(ViewBinding<bool> value, std::function<void(bool)> action);
};

}  // namespace kestrune
