#pragma once

// The dynamic loader of a client on a World. Every path opens (choice) unless
// a "loader.openLibrary" fault with `missing` matches its "path"; the same
// path gives the same handle. The process's images are SkyLight (a synthetic
// Mach-O image with its hidden perform function, slid per process) and what
// a test adds. Calls are journalled.

#include "Platform/Loader/Loader.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSpec.hpp"
#include "Sim/World/World.hpp"

#include <map>
#include <string>

namespace kestrune::sim {

class LocalLoader final : public Loader {
public:
    LocalLoader(World& world, const ClientSpec& setup);

    std::optional<LibraryHandle> openLibrary(std::string_view path) override;
    std::vector<LoadedImage> loadedImages() override;

    /// Maps one more image into the process, after the others.
    void addImage(LoadedImage image) { images_.push_back(std::move(image)); }

private:
    World& world_;
    Caller caller_;
    std::vector<LoadedImage> images_;
    std::map<std::string, LibraryHandle, std::less<>> opened_;
};

}  // namespace kestrune::sim
