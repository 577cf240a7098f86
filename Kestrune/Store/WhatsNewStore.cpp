#include "Kestrune/Store/WhatsNewStore.hpp"

namespace kestrune {

std::optional<std::int64_t> WhatsNewStore::lastSeenBuild(const UserDefaults& defaults) {
    auto value = defaults.object("whatsNewLastSeenBuild");
    return value ? value->integerReading() : std::nullopt;
}

}  // namespace kestrune
