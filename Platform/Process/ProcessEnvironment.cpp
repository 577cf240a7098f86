#include "Platform/Process/ProcessEnvironment.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <pwd.h>
#include <unistd.h>

namespace kestrune {

std::optional<std::string> SystemProcessEnvironment::variable(const std::string& name) const {
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
    return std::nullopt;
}

std::string SystemProcessEnvironment::homeDirectory() const {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::vector<std::string> SystemProcessEnvironment::arguments() const {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < all.size()) {
        auto end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::optional<std::string> FixedProcessEnvironment::variable(const std::string& name) const {
    if (auto it = variables.find(name); it != variables.end()) return it->second;
    return std::nullopt;
}

}  // namespace kestrune
