#include "Platform/Process/SessionEpoch.hpp"

#include <fstream>

namespace kestrune {

namespace {

std::optional<std::string> firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    if (line.empty()) return std::nullopt;
    return line;
}

}  // namespace

SessionIdentifiers SessionIdentifiers::system() {
    SessionIdentifiers ids;
    ids.bootSession = firstLine("/proc/sys/kernel/random/boot_id");
    ids.loginSession = firstLine("/proc/self/sessionid");
    if (ids.loginSession == "4294967295") ids.loginSession.reset();
    return ids;
}

std::string currentSessionEpoch(const SessionIdentifiers& identifiers) {
    auto part = [](const std::optional<std::string>& id) {
        return id && !id->empty() && id->find(':') == std::string::npos ? *id : std::string("?");
    };
    return part(identifiers.bootSession) + ":" + part(identifiers.loginSession);
}

}  // namespace kestrune
