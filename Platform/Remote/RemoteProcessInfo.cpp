#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

// The World's clocks are the daemon's; without it, this machine's.
double RemoteProcessInfo::uptime() {
    return link_.call(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(),
                      "proc.uptime");
}
double RemoteProcessInfo::mediaTime() { return link_.call(uptime(), "proc.mediaTime"); }
std::chrono::system_clock::time_point RemoteProcessInfo::wallClock() {
    return link_.call(std::chrono::system_clock::now(), "proc.wallClock");
}
UUID RemoteProcessInfo::newUUID() {
    if (!seeded_) return UUID::random();
    return link_.call(UUID::random(), "proc.newUUID");
}

}  // namespace kestrune::remote
