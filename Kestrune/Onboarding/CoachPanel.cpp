/*
 * Describes the coach's panel to the platform, hosts the view in it, and passes changes of the key
 * permission on to the panel service.
 */
#include "Kestrune/Onboarding/CoachPanel.hpp"

#include "Kestrune/App/ProcessContext.hpp"

namespace kestrune {

PanelOptions CoachPanel::options() {
    PanelOptions options;
    options.frame = Rect{0, 0, initialContentSize.width, initialContentSize.height};
    options.nonActivating = true;
    options.floating = true;
    options.level = 3;
    options.hasShadow = true;
    options.hidesOnDeactivate = false;
    options.becomesKeyOnlyIfNeeded = true;
    options.collection = collectionBehavior;
    options.appearance = "NSAppearanceNameDarkAqua";
    options.opaque = false;
    return options;
}

CoachPanel::CoachPanel(ProcessContext& context, ViewWindowHost::Build build)
    : panels_(context.host().panels()),
      host_(std::make_unique<ViewWindowHost>(context, options(), std::move(build), true)) {
    // The cached flag starts false, so the panel is told the same here; setAllowsKey(false) would
    // return early on a new panel and never send it.
    panels_.setCanBecomeKey(host_->panel(), false);
}

void CoachPanel::setAllowsKey(bool allow) {
    if (allow == allowsKey_) return;
    allowsKey_ = allow;
    panels_.setCanBecomeKey(host_->panel(), allow);
}

}  // namespace kestrune
