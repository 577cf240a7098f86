#pragma once

// How a first-run card (the setup gate, the welcome and finish cards) is
// brought before the user: lifted to the floating level, the program
// activated ignoring the others, the card made key and ordered front, then
// front regardless, set back to the normal level, and the backdrop's front
// layer put just below it. Main thread.

#include "Platform/Panels/Panels.hpp"

namespace kestrune {

class OnboardingBackdrop;
class ProcessContext;

void raiseOnboardingCard(ProcessContext& context, OnboardingBackdrop& backdrop, PanelId card);

}  // namespace kestrune
