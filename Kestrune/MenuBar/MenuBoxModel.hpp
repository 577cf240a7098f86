#pragma once

// What the quick-settings rows show and where their clicks go: the section's
// inputs, written only by the box that owns the model and only when they
// differ, and the box, held weakly. A click that finds no box, or a box
// without the matching callback, does nothing. Main thread.

#include "Kestrune/Views/ObservableModel.hpp"
#include "KestruneRules/Minimap/MenuHeaderState.hpp"
#include "KestruneRules/Minimap/MinimapMenuMode.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class MenuBox;

/// The section's inputs (MenuBox::Inputs), compared field by field.
struct MenuBoxInputs {
    struct FocusedWindow {
        std::string title;
        bool floating = false;
        friend bool operator==(const FocusedWindow&, const FocusedWindow&) = default;
    };
    MenuHeaderState header;
    bool paused = false;
    std::int64_t minimapEnabledDisplays = 0;
    std::int64_t displays = 1;
    std::int64_t minimapEnabledTargets = 0;
    std::int64_t minimapTargets = 1;
    /// None when the minimap's visibility keys match no preset.
    std::optional<MinimapMenuMode> minimapMode;
    CenteringMode centering = CenteringMode::alwaysCenter;
    StripPlacement::PlacementMode placement = StripPlacement::PlacementMode::afterFocused;
    std::optional<FocusedWindow> focused;
    bool outline = false;
    bool limelight = false;
    friend bool operator==(const MenuBoxInputs&, const MenuBoxInputs&) = default;
};

class MenuBoxModel : public ObservableModel {
public:
    const MenuBoxInputs& inputs() const { return inputs_; }
    /// Stores `inputs` when they differ, announcing it first; true when they changed.
    bool setInputs(const MenuBoxInputs& inputs) { return publish(inputs_, inputs); }
    /// The box the rows report to; none before it installs itself or once it is gone.
    MenuBox* box() const {
        const auto held = box_.lock();
        return held ? *held : nullptr;
    }
    void setBox(std::weak_ptr<MenuBox*> box) { box_ = std::move(box); }

private:
    MenuBoxInputs inputs_;
    std::weak_ptr<MenuBox*> box_;
};

}  // namespace kestrune
