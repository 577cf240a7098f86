#include "Kestrune/SkyLight/SkyLight.hpp"

namespace kestrune {

SkyLight::SkyLight(SkyLightServices services)
    : services_(services),
      table_(services.windowServer, services.logger, services.sync),
      modeMutex_(services.sync.makeMutex()),
      notifications_(std::make_shared<WindowServerNotifications>(services.mainQueue)) {}

Cid SkyLight::connection() {
    return has(SkyLightFunction::slsMainConnectionID) ? services_.windowServer.mainConnectionID() : 0;
}

}  // namespace kestrune
