// A scenario file is outside input: any bytes either load or give one error
// on one line, and a loaded scenario is whole: its ids are unique, every
// window's Space is a listed Desktop or container, every current Desktop is listed (only
// the first display lists any while displays share their Spaces), every
// CGS-only symbol is an "SLS" name, the current keyboard layout is one it has,
// its script steps are timed from the start, and its picture has no line a
// title could break, and its windows' corner radii are finite and bounded.
#include "Sim/Scenario/Scenario.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

using namespace kestrune;
using namespace kestrune::sim;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto scenario = Scenario::decode(text, "fuzz.json");
    if (!scenario) {
        if (scenario.error().text().find('\n') != std::string::npos || scenario.error().path.empty()) std::abort();
        return 0;
    }
    const WorldState& state = scenario->state;
    std::set<SpaceId> desktops;
    std::set<std::uint32_t> displays;
    for (const auto& display : state.displays) {
        if (!displays.insert(display.id).second) std::abort();
        const bool sharer = !state.separateSpaces && &display != &state.displays.front();
        if (display.desktops.empty() != sharer || (sharer && display.current != 0)) std::abort();
        if (sharer) continue;
        bool currentListed = false;
        for (const auto& desktop : display.desktops) {
            if (desktop.id == 0 || !desktops.insert(desktop.id).second) std::abort();
            currentListed = currentListed || desktop.id == display.current;
        }
        if (!currentListed) std::abort();
    }
    // Containers a saved state brings are Spaces of their own, never a Desktop's id.
    for (const auto& [id, container] : state.containers)
        if (id == 0 || container.id != id || desktops.count(id)) std::abort();
    for (const auto& name : state.symbols.cgsOnly)
        if (!name.starts_with("SLS")) std::abort();
    std::set<Pid> pids;
    std::set<WindowNumber> windows;
    for (const auto& app : state.apps) {
        if (app.pid <= 0 || !pids.insert(app.pid).second) std::abort();
        for (const auto& window : app.windows) {
            if (!windows.insert(window.id).second) std::abort();
            for (auto space : window.spaces)
                if (!desktops.count(space) && !state.containers.count(space)) std::abort();
            if (window.frame.size.width < 0 || window.frame.size.height < 0) std::abort();
            // Pictures are cut to it: a finite radius the loader bounds.
            if (!(window.cornerRadius >= 0 && window.cornerRadius <= 1000)) std::abort();
        }
    }
    // The current layout is one the World has, and taken chords are keys.
    if (!state.keyboard.layout.empty() && !state.keyboard.layouts.count(state.keyboard.layout)) std::abort();
    for (const auto& [key, modifiers] : state.hotKeysTaken)
        if (key > 127 || modifiers > 0xFFFF) std::abort();
    for (const auto& [name, layout] : state.keyboard.layouts)
        for (const auto& [code, texts] : layout.keys)
            if (code > 127) std::abort();
    // Script steps come at a time from the start on, a self-move moves or
    // resizes, an opened window has a size, and a pressed chord is a key.
    for (const auto& step : scenario->script) {
        if (!std::isfinite(step.at) || step.at < 0) std::abort();
        if (const auto* move = std::get_if<SelfMove>(&step.action); move && !move->position && !move->size) std::abort();
        if (const auto* open = std::get_if<OpenWindow>(&step.action);
            open && (open->app <= 0 || open->frame.size.width < 0 || open->frame.size.height < 0))
            std::abort();
        if (const auto* press = std::get_if<PressKey>(&step.action); press && (press->keyCode > 127 || press->modifiers > 0xFFFF))
            std::abort();
    }
    // Every line of the picture starts as one of its own lines do.
    const std::string picture = describe(state);
    std::size_t start = 0;
    while (start < picture.size()) {
        const auto end = picture.find('\n', start);
        const std::string_view line(picture.data() + start, (end == std::string::npos ? picture.size() : end) - start);
        const bool known = line.starts_with("os ") || line.starts_with("display ") || line.starts_with("  desktops") ||
                           line.starts_with("container ") || line.starts_with("app ") || line.starts_with("  window ") ||
                           line.starts_with("    ");
        if (!known) std::abort();
        start = end == std::string::npos ? picture.size() : end + 1;
    }
    return 0;
}
