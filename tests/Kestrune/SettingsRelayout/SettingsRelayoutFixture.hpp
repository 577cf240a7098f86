#pragma once

// A started manager on the start-up tests' two displays: the editor's 11 and
// 12 tiled on Desktop 1 of display A, the pointer on display A. A minimap
// controller with the program's configuration store can be attached.

#include "tests/Kestrune/Startup/StartupFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"

#include <optional>
#include <string>

namespace kestrune {

inline constexpr const char* relayoutDisplayA = "AAAAAAAA-1111";
inline constexpr const char* relayoutDisplayB = "BBBBBBBB-2222";

class RelayoutProgram : public StartupProgram {
public:
    /// `osMajor`: as the start-up scenario takes it (27 for strips).
    explicit RelayoutProgram(const std::string& config = "", int osMajor = 0)
        : StartupProgram(true, config, "", osMajor) {
        // On a hosting macOS an idle transition driver polls for its whole
        // life, which the run to idleness below would otherwise play out in full.
        if (osMajor > 0)
            run([](WindowManager& wm) {
                wm.desktopTransition().suspended = true;
                return true;
            });
        startNow();
        world.runUntilIdle();
        run([](WindowManager& wm) { return wm.context().host().graphics().warpCursor(Point{100, 100}); });
    }

    std::shared_ptr<MinimapController> attachMinimap() {
        return run([&](WindowManager& wm) {
            wm.collaborators.minimap =
                std::make_shared<MinimapController>(*context);
            return wm.collaborators.minimap;
        });
    }
    std::shared_ptr<Canvas> canvasOn(const char* display) {
        return run([&](WindowManager& wm) {
            return wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), display))->first;
        });
    }
    /// Runs the relayout with the clock held; the steps it told from `first`.
    std::size_t relayout() {
        const std::size_t first = steps.size();
        now([](WindowManager& wm) { wm.relayoutAllCanvases(); });
        return first;
    }
    /// The key's value when the configuration sets it explicitly.
    std::optional<JSONValue> explicitValue(const std::string& key) {
        return run([&](WindowManager& wm) -> std::optional<JSONValue> {
            const auto read = ConfigKeyPath::get(wm.context().configStore().config, key);
            if (!read || !read->explicit_) return std::nullopt;
            return read->value;
        });
    }
};

}  // namespace kestrune
