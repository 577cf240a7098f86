#include "KestruneControl/Log/DevLogSwitches.hpp"

#include <cstdlib>
#include <string_view>

namespace kestrune {

DevLogSwitches DevLogSwitches::fromEnvironment(const std::function<const char*(const char*)>& lookup) {
    const auto isOne = [&](const char* name) {
        const char* value = lookup ? lookup(name) : std::getenv(name);
        return value != nullptr && std::string_view(value) == "1";
    };
    return DevLogSwitches{
        .devLogEnabled = isOne("KESTRUNE_BRIDGE") || isOne("KESTRUNE_DEV_LOG"),
        .recoveryTraceEnabled = isOne("KESTRUNE_RECOVERY_TRACE"),
    };
}

}  // namespace kestrune
