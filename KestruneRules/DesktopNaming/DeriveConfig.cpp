#include "KestruneRules/DesktopNaming/DeriveConfig.hpp"

#include "KestruneRules/Support/PathText.hpp"

namespace kestrune {

DeriveConfig DeriveConfig::defaultFor(std::string_view home) {
    DeriveConfig config;
    const std::string base = std::string(home) + "/";
    for (const char* root : {"Projects", "dev", "Developer", "Code", "code", "src", "work", "repos", "git"})
        config.devRoots.push_back(base + root);
    config.privatePathRoots = {base + "Clients", base + "Documents/Clients"};
    config.userNames = {PathText::lastPathComponent(home)};
    config.home = std::string(home);
    return config;
}

}  // namespace kestrune
