#pragma once

// The private window server (SkyLight, with the older CoreGraphics names):
// the loader that finds its functions, and one method per function the
// program calls. Which functions exist is the loader's answer; the program
// decides what to do when one does not. Any thread; never throws: failures
// are the statuses, absent values and 0 answers the functions give.
//
// Property-list answers come as PlistValue, so a missing key or a wrong kind
// can come back. Space ids in them are unsigned 64-bit.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/WindowServer/LoadedImage.hpp"
#include "Platform/WindowServer/WindowServerTypes.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class WindowServer {
public:
    virtual ~WindowServer() = default;

    // --- The loader.
    /// dlopen(path, RTLD_LAZY); absent when the path does not open.
    virtual std::optional<Library> openLibrary(std::string_view path) = 0;
    /// dlsym(handle, name), RTLD_DEFAULT for Library::process(); absent when the name does not resolve there.
    virtual std::optional<Symbol> lookup(Library library, std::string_view name) = 0;
    /// _dyld_image_count with _dyld_get_image_name, _dyld_get_image_header and
    /// _dyld_get_image_vmaddr_slide for each: the images mapped into the process, in load order.
    virtual std::vector<LoadedImage> loadedImages() = 0;

    // --- Connection and queries.
    /// SLSMainConnectionID.
    virtual Cid mainConnectionID() = 0;
    /// SLSCopyManagedDisplaySpaces: one dictionary per display ("Display
    /// Identifier", "Current Space", "Spaces" of {"type", "id64",
    /// "ManagedSpaceID", "uuid"}); absent for a null answer.
    virtual std::optional<PlistValue> copyManagedDisplaySpaces(Cid cid) = 0;
    /// SLSManagedDisplayGetCurrentSpace: 0 means none.
    virtual SpaceId managedDisplayGetCurrentSpace(Cid cid, std::string_view displayIdentifier) = 0;
    /// SLSCopySpacesForWindows: the Space ids of the windows named.
    virtual std::optional<PlistValue> copySpacesForWindows(Cid cid, std::uint32_t mask,
                                                           std::span<const WindowNumber> windows) = 0;
    /// SLSCopyWindowsWithOptionsAndTags: the window numbers on the Spaces named, front to back.
    virtual std::optional<PlistValue> copyWindowsWithOptionsAndTags(Cid cid, Cid owner, std::span<const SpaceId> spaces,
                                                                    std::uint32_t options, std::uint64_t& setTags,
                                                                    std::uint64_t& clearTags) = 0;
    /// SLSSpaceGetType: the raw type number.
    virtual std::int32_t spaceGetType(Cid cid, SpaceId space) = 0;
    /// SLSCopySpaces: every Space id the mask selects.
    virtual std::optional<PlistValue> copySpaces(Cid cid, std::uint32_t mask) = 0;
    /// SLSSpaceCopyName; absent for a null answer.
    virtual std::optional<std::string> spaceCopyName(Cid cid, SpaceId space) = 0;
    /// SLSGetSpaceManagementMode: 1 when displays have separate Spaces, 0 when they share one list.
    virtual std::int32_t getSpaceManagementMode(Cid cid) = 0;

    // --- Update holds. Never block.
    /// SLSDisableUpdate.
    virtual WSStatus disableUpdate(Cid cid) = 0;
    /// SLSReenableUpdate.
    virtual WSStatus reenableUpdate(Cid cid) = 0;

    // --- Notifications.
    /// SLSRegisterNotifyProc (a null context).
    virtual WSStatus registerNotifyProc(NotifyProc proc, std::uint32_t code) = 0;
    /// SLSRegisterConnectionNotifyProc (a null context).
    virtual WSStatus registerConnectionNotifyProc(Cid cid, NotifyProc proc, std::uint32_t code) = 0;
    /// SLSRequestNotificationsForWindows: replaces the connection's set of windows whose moves it hears of.
    virtual WSStatus requestNotificationsForWindows(Cid cid, std::span<const WindowNumber> windows) = 0;

    // --- Properties, brightness, moves.
    /// SLSSetConnectionProperty.
    virtual WSStatus setConnectionProperty(Cid cid, Cid target, std::string_view key, const PlistValue& value) = 0;
    /// SLSSetWindowProperty.
    virtual WSStatus setWindowProperty(Cid cid, WindowNumber window, std::string_view key, const PlistValue& value) = 0;
    /// SLSCopyWindowProperty.
    virtual PropertyRead copyWindowProperty(Cid cid, WindowNumber window, std::string_view key) = 0;
    /// SLSSetMenuBarUseBlurredAppearance.
    virtual WSStatus setMenuBarUseBlurredAppearance(std::int32_t flag) = 0;
    /// SLSGetMenuBarUseBlurredAppearance.
    virtual std::int32_t getMenuBarUseBlurredAppearance() = 0;
    /// SLSSetWindowListBrightness: `count` windows and as many values.
    virtual WSStatus setWindowListBrightness(Cid cid, std::span<const WindowNumber> windows,
                                             std::span<const float> brightness, std::int32_t count) = 0;
    /// SLSMoveWindow: the window's top-left corner to a top-left global point.
    virtual WSStatus moveWindow(Cid cid, WindowNumber window, Point topLeft) = 0;
    /// SLSPackagesEnableWindowOcclusionNotifications: 0 mutes, 1 restores; `out` is the call's out flag.
    virtual WSStatus packagesEnableWindowOcclusionNotifications(Cid cid, WindowNumber window, std::int32_t enable,
                                                                std::uint8_t& out) = 0;
};

}  // namespace kestrune
