#pragma once

// The private window-server functions, found by name once per process: the
// SkyLight name first, then its older "CGS" name, each asked of every image
// already loaded, then SkyLight, then CoreGraphics. A function found under
// neither name is reported once and stays missing for the process; the
// wrappers that need it give their fixed unavailable answers.
//
// The loader answers an opaque symbol; the typed window-server calls are made
// only while their entry is present. Any thread: the handle list and each
// entry are set up once under one lock, then only read.

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Threads/Waits.hpp"
#include "Platform/WindowServer/WindowServer.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

/// One entry per private function; the entry of SLS + rest is sls + rest.
enum class SkyLightFunction : std::uint8_t {
    slsMainConnectionID,
    slsCopyManagedDisplaySpaces,
    slsManagedDisplayGetCurrentSpace,
    slsCopySpacesForWindows,
    slsCopyWindowsWithOptionsAndTags,
    slsSpaceGetType,
    slsCopySpaces,
    slsSpaceCopyName,
    slsGetSpaceManagementMode,
    slsDisableUpdate,
    slsReenableUpdate,
    slsRequestNotificationsForWindows,
    slsSetConnectionProperty,
    slsSetWindowProperty,
    slsCopyWindowProperty,
    slsSetMenuBarUseBlurredAppearance,
    slsGetMenuBarUseBlurredAppearance,
    slsSetWindowListBrightness,
    slsMoveWindow,
    slsPackagesEnableWindowOcclusionNotifications,
};

class SkyLightFunctionTable {
public:
    static constexpr std::size_t count =
        static_cast<std::size_t>(SkyLightFunction::slsPackagesEnableWindowOcclusionNotifications) + 1;
    static constexpr std::string_view skyLightPath = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
    static constexpr std::string_view coreGraphicsPath =
        "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics";

    SkyLightFunctionTable(WindowServer& windowServer, Logger& logger, Sync& sync);
    SkyLightFunctionTable(const SkyLightFunctionTable&) = delete;
    SkyLightFunctionTable& operator=(const SkyLightFunctionTable&) = delete;

    /// The SkyLight name of a table entry ("SLSDisableUpdate").
    static std::string_view name(SkyLightFunction function);
    /// The same name with "CGS" in place of "SLS".
    static std::string fallbackName(std::string_view name);

    /// The first match of `name`, else of `fallback`, through the handles in
    /// order; a miss of both logs the WARN line (every time it is asked).
    std::optional<Symbol> skyLightSymbol(std::string_view name, std::string_view fallback);

    /// The entry, looked up at its first use and fixed from then on.
    const std::optional<Symbol>& entry(SkyLightFunction function) {
        // Every wrapper asks at each call: once resolved, an entry is one flag and a read.
        const auto index = static_cast<std::size_t>(function);
        if (resolved_[index].load(std::memory_order_acquire)) [[likely]]
            return entries_[index];
        return resolve(function);
    }
    bool has(SkyLightFunction function) { return entry(function).has_value(); }

private:
    /// The first lookup of an entry, under the lock.
    const std::optional<Symbol>& resolve(SkyLightFunction function);
    /// RTLD_DEFAULT, SkyLight, CoreGraphics; a path that does not open is empty.
    void openHandlesLocked();
    std::optional<Symbol> findLocked(std::string_view name);

    WindowServer& windowServer_;
    Logger& logger_;
    std::unique_ptr<Mutex> mutex_;
    bool handlesOpen_ = false;
    std::array<std::optional<Library>, 3> handles_;
    std::array<std::atomic<bool>, count> resolved_{};
    std::array<std::optional<Symbol>, count> entries_;
};

}  // namespace kestrune
