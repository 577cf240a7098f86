#include "Platform/Remote/SocketPath.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace kestrune::remote {

std::string simSocketPath(const std::function<std::optional<std::string>(const char*)>& variable, unsigned uid) {
    auto set = [&](const char* name) -> std::optional<std::string> {
        auto value = variable(name);
        if (value && !value->empty()) return value;
        return std::nullopt;
    };
    if (auto path = set("KESTRUNE_SIM_SOCKET")) return *path;
    if (auto dir = set("XDG_RUNTIME_DIR")) return *dir + "/kestrune-sim.sock";
    std::string temporary = set("TMPDIR").value_or("/tmp");
    return temporary + "/kestrune-sim-" + std::to_string(uid) + ".sock";
}

std::string simSocketPath() {
    return simSocketPath(
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        },
        static_cast<unsigned>(::getuid()));
}

}  // namespace kestrune::remote
