#include "Kestrune/SkyLight/SkyLightFunctionTable.hpp"

namespace kestrune {

namespace {

constexpr std::array<std::string_view, SkyLightFunctionTable::count> skyLightNames = {
    "SLSMainConnectionID",
    "SLSCopyManagedDisplaySpaces",
    "SLSManagedDisplayGetCurrentSpace",
    "SLSCopySpacesForWindows",
    "SLSCopyWindowsWithOptionsAndTags",
    "SLSSpaceGetType",
    "SLSCopySpaces",
    "SLSSpaceCopyName",
    "SLSGetSpaceManagementMode",
    "SLSDisableUpdate",
    "SLSReenableUpdate",
    "SLSRequestNotificationsForWindows",
    "SLSSetConnectionProperty",
    "SLSSetWindowProperty",
    "SLSCopyWindowProperty",
    "SLSSetMenuBarUseBlurredAppearance",
    "SLSGetMenuBarUseBlurredAppearance",
    "SLSSetWindowListBrightness",
    "SLSMoveWindow",
    "SLSPackagesEnableWindowOcclusionNotifications",
};

class TableLock {
public:
    explicit TableLock(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~TableLock() { mutex_.unlock(); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace

SkyLightFunctionTable::SkyLightFunctionTable(WindowServer& windowServer, Logger& logger, Sync& sync)
    : windowServer_(windowServer), logger_(logger), mutex_(sync.makeMutex()) {}

std::string_view SkyLightFunctionTable::name(SkyLightFunction function) {
    return skyLightNames[static_cast<std::size_t>(function)];
}

std::string SkyLightFunctionTable::fallbackName(std::string_view name) {
    if (name.starts_with("SLS")) return "CGS" + std::string(name.substr(3));
    return std::string(name);
}

void SkyLightFunctionTable::openHandlesLocked() {
    if (handlesOpen_) return;
    handlesOpen_ = true;
    handles_[0] = Library::process();
    handles_[1] = windowServer_.openLibrary(skyLightPath);
    handles_[2] = windowServer_.openLibrary(coreGraphicsPath);
}

std::optional<Symbol> SkyLightFunctionTable::findLocked(std::string_view name) {
    for (const auto& handle : handles_)
        if (handle)
            if (auto symbol = windowServer_.lookup(*handle, name)) return symbol;
    return std::nullopt;
}

std::optional<Symbol> SkyLightFunctionTable::skyLightSymbol(std::string_view name, std::string_view fallback) {
    std::optional<Symbol> found;
    {
        TableLock lock(*mutex_);
        openHandlesLocked();
        found = findLocked(name);
        if (!found) found = findLocked(fallback);
    }
    if (!found)
        logger_.log(LogLevel::warn, "SkyLight: could not resolve " + std::string(name) + "/" + std::string(fallback) +
                                        " — that feature is disabled");
    return found;
}

const std::optional<Symbol>& SkyLightFunctionTable::resolve(SkyLightFunction function) {
    const auto index = static_cast<std::size_t>(function);
    std::optional<Symbol> found;
    bool first = false;
    {
        TableLock lock(*mutex_);
        if (!resolved_[index].load(std::memory_order_relaxed)) {
            first = true;
            openHandlesLocked();
            const std::string_view primary = name(function);
            const std::string fallback = fallbackName(primary);
            found = findLocked(primary);
            if (!found) found = findLocked(fallback);
            entries_[index] = found;
            resolved_[index].store(true, std::memory_order_release);
        }
    }
    if (first && !found)
        logger_.log(LogLevel::warn, "SkyLight: could not resolve " + std::string(name(function)) + "/" +
                                        fallbackName(name(function)) + " — that feature is disabled");
    return entries_[index];
}

}  // namespace kestrune
