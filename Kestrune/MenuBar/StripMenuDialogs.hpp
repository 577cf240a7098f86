#pragma once

// The strip menu's dialogs: naming the strip, making it a Smart Strip and
// choosing its icon. Each tells the state's `willPresentModal`, runs its
// modal alert and hands the state's `perform` one action when confirmed;
// "Cancel" performs nothing. Nothing typed or chosen is checked here: the
// performer refuses what it must. Main thread; each returns when its dialog
// closes.

#include "Kestrune/MenuBar/StripMenuState.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct StripMenuDialogs {
    /// One alert with a text field of `fieldWidth` by `fieldHeight` points
    /// under its texts, holding `text` with `placeholder` shown while empty
    /// and taking the keyboard first; run modally with the application
    /// activated. The field's text as typed when the first button ends it,
    /// none otherwise.
    using AskText = std::function<std::optional<std::string>(const AlertDescription& alert, const std::string& text,
                                                             const std::string& placeholder)>;
    /// The icon picker starting from `current`: the symbol chosen on
    /// "Done", none on "Cancel".
    using PickIcon = std::function<std::optional<std::string>(const std::string& current)>;

    static constexpr double fieldWidth = 220;
    static constexpr double fieldHeight = 24;

    /// Unset: the dialogs asking for text open nothing.
    AskText askText;
    /// Unset: the icon dialog opens nothing.
    PickIcon pickIcon;

    /// The rename alert of `state`, its field holding the custom name.
    static AlertDescription renameAlert(const StripMenuState& state);
    /// The make-Smart-Strip alert for `appName`.
    static AlertDescription makeSmartAlert(const std::string& appName);

    void promptRename(const StripMenuState& state) const;
    void promptMakeSmart(const StripMenuState& state, const std::string& bundleID, const std::string& appName) const;
    void promptChangeIcon(const StripMenuState& state, const std::string& current) const;
};

}  // namespace kestrune
