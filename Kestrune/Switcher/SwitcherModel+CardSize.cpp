#include "Kestrune/Switcher/SwitcherModel.hpp"

#include "Kestrune/App/ProcessContext.hpp"

// The card's size limits: set by its size controls, a preset applied to the
// area available, and written to the configuration, which the next show
// reads back.

namespace kestrune {

SwitcherCardSizing::PresetSizes SwitcherModel::cardPresetSizes() {
    return {{600, 400}, {800, 580}, {960, 720}};
}

void SwitcherModel::setCardSizeLimits(bool fullHeight, double maxWidth, double maxHeight) {
    setMaxWidth(maxWidth);
    setMaxHeight(maxHeight);
    setFullHeight(fullHeight);
}

void SwitcherModel::applySizePreset(SwitcherCardSizing::Preset preset, Size available) {
    // The rule counts a length that is not a number as 0, so the floors hold.
    const SwitcherCardSizing::Caps caps = SwitcherCardSizing::caps(preset, available, cardPresetSizes(), cardFloor);
    setCardSizeLimits(caps.fullHeight, caps.width, caps.height);
    setSizePreset(preset);
    persistCardSizeLimits();
}

void SwitcherModel::persistCardSizeLimits() {
    if (!context_) return;
    ConfigStore& store = context_->configStore();
    store.set("switcher.max-width", JSONValue(maxWidth_));
    store.set("switcher.max-height", JSONValue(maxHeight_));
    store.set("switcher.full-height", JSONValue(fullHeight_));
}

}  // namespace kestrune
