/*
 * Plays the dynamic loader for one process: a path gets a handle at its first opening and the same
 * one afterwards, and the image list starts with SkyLight.
 */
#include "Sim/Loader/LocalLoader.hpp"

#include "Sim/Loader/MachOImage.hpp"

namespace kestrune::sim {

// The slide comes from the low byte of the pid: pid 0x1234 gives 0x4000000 + 0x340000 = 0x4340000.
LocalLoader::LocalLoader(World& world, const ClientSpec& setup) : world_(world), caller_{setup.pid, setup.bundle} {
    // Each process has a slide of its own, as with address space layout randomisation.
    images_.push_back(MachOImage::skyLight(0x4000000 + 0x10000 * static_cast<std::int64_t>(setup.pid & 0xff)));
}

std::optional<LibraryHandle> LocalLoader::openLibrary(std::string_view path) {
    PlatformCall call(world_, caller_, "loader.openLibrary", {{"path", std::string(path)}},
                      {AXValue(std::string(path))});
    std::optional<LibraryHandle> handle;
    if (!call.hit(FaultEffectKind::missing)) {
        // Handle ids count from 1 in order of first opening. Entries stay in the map, so its size
        // plus one is a fresh id.
        auto it = opened_.find(path);
        if (it == opened_.end())
            it = opened_.emplace(std::string(path), LibraryHandle{opened_.size() + 1}).first;
        handle = it->second;
    }
    call.finish(handle ? "handle " + std::to_string(handle->id) : std::string("none"));
    return handle;
}

std::vector<LoadedImage> LocalLoader::loadedImages() {
    PlatformCall call(world_, caller_, "loader.loadedImages", {}, {});
    call.finish(std::to_string(images_.size()) + " images");
    return images_;
}

}  // namespace kestrune::sim
