#pragma once

// The application's main bundle (Bundle.main): its identifier, the entries of
// its information property list and the resources it ships. A running program
// reads them from the "Resources" folder beside its executable ("Info.json"
// with the entries, every other file a resource); a simulated process is given
// them by its setup.

#include "Platform/Defaults/PlistValue.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct MainBundle {
    /// Bundle.main.bundleIdentifier.
    std::string identifier = "org.kestrune.Kestrune";
    /// Bundle.main.infoDictionary.
    PlistDictionary info;
    /// Bundle.main.executablePath; absent when the bundle names none.
    std::optional<std::string> executablePath;
    /// Bundle.main.bundlePath: the folder the program runs from.
    std::string bundlePath;
    /// The resources by file name ("release-notes.json") with their contents.
    std::map<std::string, std::string, std::less<>> resources;

    /// Bundle.main.object(forInfoDictionaryKey:); none when absent.
    std::optional<PlistValue> infoValue(std::string_view key) const;
    /// Bundle.main.url(forResource:withExtension:) and its contents; none when
    /// the bundle has no such resource.
    std::optional<std::string> resource(std::string_view name, std::string_view extension) const;

    /// The bundle a "Resources" folder describes: "Info.json" (an object of
    /// strings, integers, reals and Booleans; anything else is left out) and
    /// the other regular files as resources. A missing or unreadable folder or
    /// file gives what could be read.
    static MainBundle fromResourcesFolder(const std::string& folder);

    friend bool operator==(const MainBundle&, const MainBundle&) = default;
};

}  // namespace kestrune
