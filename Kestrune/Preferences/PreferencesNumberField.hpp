#pragma once

// The field for a typed number in the Settings panes. While the user is not
// editing it shows the bound value in its format and follows it; typing
// keeps exactly what was typed until a commit: Return (focus stays), the
// loss of focus (a click elsewhere), a change of the window's tab, the
// window going off screen and the field leaving the tree (the last three
// also take its focus). A commit writes the typed number only when the
// format reads the whole text as a finite number different from the value;
// then the field shows the value, formatted, whatever the binding kept.
// The field limits nothing: the binding decides what a write does. Its
// state is the owner's, kept across builds. Main thread.

#include "Kestrune/Preferences/NumberFormat.hpp"
#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <memory>
#include <string>

namespace kestrune {

class PreferencesModel;

struct PreferencesNumberField {
    struct State {
        std::string text;
        bool edited = false;
        bool focused = false;
    };

    std::string id;
    ViewBinding<double> value;
    NumberFormat format;
    /// The window's model: its tab and visibility commit the field.
    PreferencesModel* model = nullptr;
    std::shared_ptr<State> state;
    double width = 52;
    std::string accessibilityLabel;
    bool trailing = true;
    bool monospacedDigits = true;

    /// The typed text into the value, as the class comment says.
    static void commit(State& state, const ViewBinding<double>& value, const NumberFormat& format);
    /// The text the field shows now.
    std::string shownText() const;
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
