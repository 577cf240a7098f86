/*
 * Brings a card to the front in one pass, then hands its window number to the backdrop. The
 * floating level lasts only for the ordering calls.
 */
#include "Kestrune/Onboarding/OnboardingCardRaise.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"

namespace kestrune {

namespace {

/// NSFloatingWindowLevel and NSNormalWindowLevel.
constexpr std::int32_t cardFloatingLevel = 3, cardNormalLevel = 0;
/// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t cardActivation = 1u << 1;

}  // namespace

void raiseOnboardingCard(ProcessContext& context, OnboardingBackdrop& backdrop, PanelId card) {
    Host& host = context.host();
    Panels& panels = host.panels();
    Workspace& workspace = host.workspace();
    panels.set(card, PanelAttribute::level(cardFloatingLevel));
    workspace.activate(workspace.currentApplication().pid, cardActivation);
    panels.makeKey(card);
    panels.orderFront(card);
    panels.orderFrontRegardless(card);
    // Must come before the backdrop is shown: its front layer sits at the normal level, so the
    // card has to be back there for the two to be neighbours.
    panels.set(card, PanelAttribute::level(cardNormalLevel));
    backdrop.show(OnboardingBackdrop::Layer::front, panels.windowNumber(card));
}

}  // namespace kestrune
