#pragma once

// The status menu's quick-settings section and what the application hands
// it to show. As far as it is built: a "Kestrune" section header, the
// "Limelight" row and the section's trailing separator; the inputs it was
// last given (an equal update changes nothing) and the row hidden while the
// header state collapses the menu. Its callbacks are the controller's to
// assign. Main thread.

#include "Kestrune/Views/Menu.hpp"
#include "KestruneRules/Minimap/MenuHeaderState.hpp"
#include "KestruneRules/Minimap/MinimapMenuMode.hpp"
#include "KestruneRules/Strip/CenteringMode.hpp"
#include "KestruneRules/Strip/StripPlacement.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

struct MenuBox {
    struct FocusedWindow {
        std::string title;
        bool floating = false;
        friend bool operator==(const FocusedWindow&, const FocusedWindow&) = default;
    };
    struct Inputs {
        MenuHeaderState header;
        bool paused = false;
        std::int64_t minimapEnabledDisplays = 0;
        std::int64_t displays = 0;
        std::int64_t minimapEnabledTargets = 0;
        std::int64_t minimapTargets = 0;
        std::optional<MinimapMenuMode> minimapMode;
        CenteringMode centering = CenteringMode::alwaysCenter;
        StripPlacement::PlacementMode placement{};
        std::optional<FocusedWindow> focused;
        bool outline = false;
        bool limelight = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    // --- Assigned by the controller; a missing one makes its row do nothing.
    /// The header row was clicked, with the state it shows.
    std::function<void(const MenuHeaderState&)> onHeaderAction;
    std::function<void(bool)> onMinimap;
    std::function<void(MinimapMenuMode)> onMinimapMode;
    std::function<void(CenteringMode)> onCentering;
    std::function<void(StripPlacement::PlacementMode)> onPlacement;
    std::function<void()> onFloat;
    std::function<void()> onLimelight;
    std::function<void()> onOutline;

    std::shared_ptr<MenuItem> limelightItem = MenuItem::make("Limelight");

    /// Appends the section to `menu`; answers its trailing separator.
    std::shared_ptr<MenuItem> install(Menu& menu);
    /// Live refreshes: nothing when the inputs equal the last.
    void update(const Inputs& inputs);
    /// As the menu opens.
    void reload(const Inputs& inputs);
    const std::optional<Inputs>& inputs() const { return inputs_; }
    /// What update and reload changed in the rows so far.
    std::uint64_t applied() const { return applied_; }

private:
    void apply(const Inputs& inputs);

    std::optional<Inputs> inputs_;
    std::uint64_t applied_ = 0;
    /// What the rows' actions hold weakly.
    std::shared_ptr<int> target_ = std::make_shared<int>(0);
};

}  // namespace kestrune
