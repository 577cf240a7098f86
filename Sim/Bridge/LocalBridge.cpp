#include "Sim/Bridge/LocalBridge.hpp"

namespace kestrune::sim {

LocalBridge::LocalBridge(World& world, const ClientSpec& setup) : world_(world), pid_(setup.pid) {}

bool LocalBridge::classExists(std::string_view) { return false; }
std::optional<std::string> LocalBridge::instanceMethodEncoding(std::string_view, std::string_view) { return {}; }
RegionResult LocalBridge::newRegion(Rect) { return {wsStatus::failure, 0}; }
void LocalBridge::releaseRegion(RegionId) {}
SyncReply LocalBridge::performSync(const BridgedOp&) { return {}; }
bool LocalBridge::performAsync(const BridgedOp&) { return false; }

}  // namespace kestrune::sim
