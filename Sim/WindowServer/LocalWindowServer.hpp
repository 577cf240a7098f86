#pragma once

// The window server of a client on a World: the loader over the World's
// symbol map, the client's connection, Spaces and window membership, update
// holds, notification procedures (run on the client's window-server delivery
// lane), properties, brightness and moves. Every call is journalled and can
// be hit by the "ws.*" faults.
//
// A connection id other than the client's own is refused as the window
// server refuses it: statuses 1002, lists null, numbers 0.

#include "Platform/WindowServer/WindowServer.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/WindowServer/ManagedDisplaySpacesMemo.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

#include <initializer_list>
#include <map>
#include <string>

namespace kestrune::sim {

class LocalWindowServer final : public WindowServer {
public:
    LocalWindowServer(World& world, const ClientSetup& setup);

    std::optional<Library> openLibrary(std::string_view path) override;
    std::optional<Symbol> lookup(Library library, std::string_view name) override;
    /// SkyLight (a synthetic Mach-O image with its hidden perform function,
    /// slid per process), then what addImage added (LocalWindowServer+Images.cpp).
    std::vector<LoadedImage> loadedImages() override;
    /// Maps one more image into the process, after the others.
    void addImage(LoadedImage image);
    Cid mainConnectionID() override;
    std::optional<PlistValue> copyManagedDisplaySpaces(Cid cid) override;
    SpaceId managedDisplayGetCurrentSpace(Cid cid, std::string_view displayIdentifier) override;
    std::optional<PlistValue> copySpacesForWindows(Cid cid, std::uint32_t mask,
                                                   std::span<const WindowNumber> windows) override;
    std::optional<PlistValue> copyWindowsWithOptionsAndTags(Cid cid, Cid owner, std::span<const SpaceId> spaces,
                                                            std::uint32_t options, std::uint64_t& setTags,
                                                            std::uint64_t& clearTags) override;
    std::int32_t spaceGetType(Cid cid, SpaceId space) override;
    std::optional<PlistValue> copySpaces(Cid cid, std::uint32_t mask) override;
    std::optional<std::string> spaceCopyName(Cid cid, SpaceId space) override;
    std::int32_t getSpaceManagementMode(Cid cid) override;
    WSStatus disableUpdate(Cid cid) override;
    WSStatus reenableUpdate(Cid cid) override;
    WSStatus registerNotifyProc(NotifyProc proc, std::uint32_t code) override;
    WSStatus registerConnectionNotifyProc(Cid cid, NotifyProc proc, std::uint32_t code) override;
    WSStatus requestNotificationsForWindows(Cid cid, std::span<const WindowNumber> windows) override;
    WSStatus setConnectionProperty(Cid cid, Cid target, std::string_view key, const PlistValue& value) override;
    WSStatus setWindowProperty(Cid cid, WindowNumber window, std::string_view key, const PlistValue& value) override;
    PropertyRead copyWindowProperty(Cid cid, WindowNumber window, std::string_view key) override;
    WSStatus setMenuBarUseBlurredAppearance(std::int32_t flag) override;
    std::int32_t getMenuBarUseBlurredAppearance() override;
    WSStatus setWindowListBrightness(Cid cid, std::span<const WindowNumber> windows, std::span<const float> brightness,
                                     std::int32_t count) override;
    WSStatus moveWindow(Cid cid, WindowNumber window, Point topLeft) override;
    WSStatus packagesEnableWindowOcclusionNotifications(Cid cid, WindowNumber window, std::int32_t enable,
                                                        std::uint8_t& out) override;
    /// LocalWindowServer+SymbolicHotKeys.cpp.
    SymbolicHotKeyRead getSymbolicHotKeyValue(std::int32_t hotKey) override;
    WSStatus setSymbolicHotKeyValue(std::int32_t hotKey, const SymbolicHotKeyValue& value) override;
    bool isSymbolicHotKeyEnabled(std::int32_t hotKey) override;
    WSStatus setSymbolicHotKeyEnabled(std::int32_t hotKey, bool enabled) override;

private:
    /// This client, while it runs.
    World::Client* self();
    bool ownConnection(Cid cid);
    /// The window's state, an application's or a panel's; nullptr for none.
    WindowState* windowState(WindowNumber number);
    /// A window's Spaces: a panel on every Space has every Desktop.
    std::vector<SpaceId> spacesOf(const World::WindowRef& ref) const;
    WSStatus registerProc(PlatformCall& call, NotifyProc proc, std::uint32_t code);
    /// A list answer as a fault leaves it, with its journal text.
    /// `arguments`, when given, are journalled with the answer; for a call
    /// made often, which makes them only while it is journalled.
    std::optional<PlistValue> listAnswer(PlatformCall& call, PlistArray list,
                                         std::initializer_list<JournalView> arguments = {}) const;

    World& world_;
    Caller caller_;
    LaneId lane_;
    /// Libraries this process opened: handle -> path.
    std::map<std::uint32_t, std::string> libraries_;
    /// SkyLight is mapped on first use.
    std::vector<LoadedImage>& images();
    std::vector<LoadedImage> images_;
    ManagedDisplaySpacesMemo managedSpaces_;
};

}  // namespace kestrune::sim
