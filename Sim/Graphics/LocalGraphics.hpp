#pragma once

// Graphics of a client on a World: window lists in the World's front-to-back
// order, window levels from knob `levels`, the World's displays and its
// pointer. Calls are journalled and can be hit by the "graphics.*" faults.

#include "Platform/Graphics/Graphics.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSpec.hpp"
#include "Sim/World/World.hpp"

namespace kestrune::sim {

class LocalGraphics final : public Graphics {
public:
    LocalGraphics(World& world, const ClientSpec& setup);

    std::optional<PlistValue> windowList(std::uint32_t options, WindowNumber relativeTo) override;
    std::optional<PlistValue> describeWindows(std::span<const WindowNumber> windows) override;
    std::int32_t windowLevelForKey(std::int32_t key) override;
    DisplayIds activeDisplayList(std::uint32_t maxDisplays) override;
    Rect displayBounds(DisplayId display) override;
    std::optional<std::string> displayUUID(DisplayId display) override;
    bool displayIsMain(DisplayId display) override;
    Point cursorLocation() override;
    Point mouseLocationBottomLeft() override;
    std::int32_t warpCursor(Point location) override;
    bool keyState(EventSourceState source, std::uint16_t keyCode) override;
    std::uint64_t modifierFlags() override;
    std::optional<MonitorId> addGlobalMonitor(std::uint64_t mask, GlobalMonitor monitor) override;
    std::optional<MonitorId> addLocalMonitor(std::uint64_t mask, LocalMonitor monitor) override;
    void removeMonitor(MonitorId monitor) override;
    /// LocalGraphics+Session.cpp.
    std::optional<PlistValue> sessionDictionary() override;

private:
    /// One window's dictionary, less the keys a fault takes out.
    PlistValue entry(PlatformCall& call, const World::WindowRef& ref, bool showsTitles);
    /// A list answer as a fault leaves it, with its journal text.
    std::optional<PlistValue> listAnswer(const PlatformCall& call, PlistArray entries, std::string& text) const;

    World& world_;
    Caller caller_;
};

}  // namespace kestrune::sim
