#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include "Kestrune/Views/ViewForm.hpp"

namespace kestrune {

ViewNode GeneralSettingsView::node(const ViewEnvironment& environment) const {
    ViewForm form;
    form.id = formID;
    ViewNode pane = form.node(environment);
    pane.fillsWidth = true;
    pane.fillsHeight = true;
    return pane;
}

}  // namespace kestrune
