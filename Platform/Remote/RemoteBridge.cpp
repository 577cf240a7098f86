#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

bool RemoteBridge::classExists(std::string_view cls) { return link_.call(false, "bridge.classExists", cls); }
std::optional<std::string> RemoteBridge::instanceMethodEncoding(std::string_view cls, std::string_view selector) {
    return link_.call(std::optional<std::string>{}, "bridge.instanceMethodEncoding", cls, selector);
}
RegionResult RemoteBridge::newRegion(Rect rect) {
    return link_.call(RegionResult{wsStatus::failure, 0}, "bridge.newRegion", rect);
}
void RemoteBridge::releaseRegion(RegionId region) { link_.call(nullptr, "bridge.releaseRegion", region); }
// Unreached: nothing was made, so nothing was performed.
SyncReply RemoteBridge::performSync(const BridgedOp& op) { return link_.call(SyncReply{}, "bridge.performSync", op); }
bool RemoteBridge::performAsync(const BridgedOp& op) { return link_.call(false, "bridge.performAsync", op); }

}  // namespace kestrune::remote
