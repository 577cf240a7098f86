#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

namespace {
// What a status answers when the daemon cannot be reached.
constexpr WSStatus unreachedStatus = wsStatus::invalidConnection;
}  // namespace

std::optional<Library> RemoteWindowServer::openLibrary(std::string_view path) {
    return link_.call(std::optional<Library>{}, "ws.openLibrary", path);
}
std::optional<Symbol> RemoteWindowServer::lookup(Library library, std::string_view name) {
    return link_.call(std::optional<Symbol>{}, "ws.lookup", library, name);
}
std::vector<LoadedImage> RemoteWindowServer::loadedImages() {
    return link_.call(std::vector<LoadedImage>{}, "ws.loadedImages");
}
Cid RemoteWindowServer::mainConnectionID() { return link_.call(Cid{0}, "ws.mainConnectionID"); }
std::optional<PlistValue> RemoteWindowServer::copyManagedDisplaySpaces(Cid cid) {
    return link_.call(std::optional<PlistValue>{}, "ws.copyManagedDisplaySpaces", cid);
}
SpaceId RemoteWindowServer::managedDisplayGetCurrentSpace(Cid cid, std::string_view displayIdentifier) {
    return link_.call(SpaceId{0}, "ws.managedDisplayGetCurrentSpace", cid, displayIdentifier);
}
std::optional<PlistValue> RemoteWindowServer::copySpacesForWindows(Cid cid, std::uint32_t mask,
                                                                   std::span<const WindowNumber> windows) {
    return link_.call(std::optional<PlistValue>{}, "ws.copySpacesForWindows", cid, mask, windows);
}
std::optional<PlistValue> RemoteWindowServer::copyWindowsWithOptionsAndTags(Cid cid, Cid owner,
                                                                            std::span<const SpaceId> spaces,
                                                                            std::uint32_t options,
                                                                            std::uint64_t& setTags,
                                                                            std::uint64_t& clearTags) {
    using Answer = std::tuple<std::optional<PlistValue>, std::uint64_t, std::uint64_t>;
    auto [list, set, clear] = link_.call(Answer{std::nullopt, setTags, clearTags}, "ws.copyWindowsWithOptionsAndTags",
                                         cid, owner, spaces, options, setTags, clearTags);
    setTags = set;
    clearTags = clear;
    return list;
}
std::int32_t RemoteWindowServer::spaceGetType(Cid cid, SpaceId space) {
    return link_.call(std::int32_t{-1}, "ws.spaceGetType", cid, space);
}
std::optional<PlistValue> RemoteWindowServer::copySpaces(Cid cid, std::uint32_t mask) {
    return link_.call(std::optional<PlistValue>{}, "ws.copySpaces", cid, mask);
}
std::optional<std::string> RemoteWindowServer::spaceCopyName(Cid cid, SpaceId space) {
    return link_.call(std::optional<std::string>{}, "ws.spaceCopyName", cid, space);
}
std::int32_t RemoteWindowServer::getSpaceManagementMode(Cid cid) {
    return link_.call(std::int32_t{-1}, "ws.getSpaceManagementMode", cid);
}
WSStatus RemoteWindowServer::disableUpdate(Cid cid) { return link_.call(unreachedStatus, "ws.disableUpdate", cid); }
WSStatus RemoteWindowServer::reenableUpdate(Cid cid) { return link_.call(unreachedStatus, "ws.reenableUpdate", cid); }

WSStatus RemoteWindowServer::registerProc(NotifyProc proc, const std::function<WSStatus(std::uint64_t)>& call) {
    if (!proc) return wsStatus::illegalArgument;
    std::uint64_t number = 0;
    {
        std::lock_guard lock(procsMutex_);
        number = ++lastProc_;
        procs_.emplace(number, std::move(proc));
    }
    WSStatus status = call(number);
    if (status != wsStatus::success) {
        std::lock_guard lock(procsMutex_);
        procs_.erase(number);
    }
    return status;
}
WSStatus RemoteWindowServer::registerNotifyProc(NotifyProc proc, std::uint32_t code) {
    return registerProc(std::move(proc), [&](std::uint64_t number) {
        return link_.call(unreachedStatus, "ws.registerNotifyProc", number, code);
    });
}
WSStatus RemoteWindowServer::registerConnectionNotifyProc(Cid cid, NotifyProc proc, std::uint32_t code) {
    return registerProc(std::move(proc), [&](std::uint64_t number) {
        return link_.call(unreachedStatus, "ws.registerConnectionNotifyProc", cid, number, code);
    });
}
void RemoteWindowServer::deliver(const Json& arguments) {
    auto [number, code, data] = decodeArguments<std::uint64_t, std::uint32_t, std::vector<std::uint8_t>>(arguments);
    NotifyProc proc;
    {
        std::lock_guard lock(procsMutex_);
        auto found = procs_.find(number);
        if (found == procs_.end()) return;
        proc = found->second;
    }
    proc(code, std::span<const std::uint8_t>(data));
}

WSStatus RemoteWindowServer::requestNotificationsForWindows(Cid cid, std::span<const WindowNumber> windows) {
    return link_.call(unreachedStatus, "ws.requestNotificationsForWindows", cid, windows);
}
WSStatus RemoteWindowServer::setConnectionProperty(Cid cid, Cid target, std::string_view key, const PlistValue& value) {
    return link_.call(unreachedStatus, "ws.setConnectionProperty", cid, target, key, value);
}
WSStatus RemoteWindowServer::setWindowProperty(Cid cid, WindowNumber window, std::string_view key,
                                               const PlistValue& value) {
    return link_.call(unreachedStatus, "ws.setWindowProperty", cid, window, key, value);
}
PropertyRead RemoteWindowServer::copyWindowProperty(Cid cid, WindowNumber window, std::string_view key) {
    return link_.call(PropertyRead{unreachedStatus, std::nullopt}, "ws.copyWindowProperty", cid, window, key);
}
WSStatus RemoteWindowServer::setMenuBarUseBlurredAppearance(std::int32_t flag) {
    return link_.call(unreachedStatus, "ws.setMenuBarUseBlurredAppearance", flag);
}
std::int32_t RemoteWindowServer::getMenuBarUseBlurredAppearance() {
    return link_.call(std::int32_t{0}, "ws.getMenuBarUseBlurredAppearance");
}
WSStatus RemoteWindowServer::setWindowListBrightness(Cid cid, std::span<const WindowNumber> windows,
                                                     std::span<const float> brightness, std::int32_t count) {
    return link_.call(unreachedStatus, "ws.setWindowListBrightness", cid, windows, brightness, count);
}
WSStatus RemoteWindowServer::moveWindow(Cid cid, WindowNumber window, Point topLeft) {
    return link_.call(unreachedStatus, "ws.moveWindow", cid, window, topLeft);
}
WSStatus RemoteWindowServer::packagesEnableWindowOcclusionNotifications(Cid cid, WindowNumber window,
                                                                        std::int32_t enable, std::uint8_t& out) {
    auto [status, flag] = link_.call(std::tuple<WSStatus, std::uint8_t>{unreachedStatus, out},
                                     "ws.packagesEnableWindowOcclusionNotifications", cid, window, enable, out);
    out = flag;
    return status;
}
SymbolicHotKeyRead RemoteWindowServer::getSymbolicHotKeyValue(std::int32_t hotKey) {
    return link_.call(SymbolicHotKeyRead{unreachedStatus, {}}, "ws.getSymbolicHotKeyValue", hotKey);
}
WSStatus RemoteWindowServer::setSymbolicHotKeyValue(std::int32_t hotKey, const SymbolicHotKeyValue& value) {
    return link_.call(unreachedStatus, "ws.setSymbolicHotKeyValue", hotKey, value);
}
bool RemoteWindowServer::isSymbolicHotKeyEnabled(std::int32_t hotKey) {
    return link_.call(false, "ws.isSymbolicHotKeyEnabled", hotKey);
}
WSStatus RemoteWindowServer::setSymbolicHotKeyEnabled(std::int32_t hotKey, bool enabled) {
    return link_.call(unreachedStatus, "ws.setSymbolicHotKeyEnabled", hotKey, enabled);
}

}  // namespace kestrune::remote
