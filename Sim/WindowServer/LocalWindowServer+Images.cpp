#include "Sim/WindowServer/LocalWindowServer.hpp"

#include "Sim/WindowServer/MachOImage.hpp"

namespace kestrune::sim {

std::vector<LoadedImage>& LocalWindowServer::images() {
    // Each process has a slide of its own, as with address space layout randomisation.
    if (images_.empty())
        images_.push_back(MachOImage::skyLight(0x4000000 + 0x10000 * static_cast<std::int64_t>(caller_.pid & 0xff)));
    return images_;
}

void LocalWindowServer::addImage(LoadedImage image) { images().push_back(std::move(image)); }

std::vector<LoadedImage> LocalWindowServer::loadedImages() {
    PlatformCall call(world_, caller_, "ws.loadedImages", {}, {});
    if (call.journalled()) call.finish(std::to_string(images().size()) + " images");
    return images();
}

}  // namespace kestrune::sim
