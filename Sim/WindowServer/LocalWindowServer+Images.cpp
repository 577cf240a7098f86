#include "Sim/WindowServer/LocalWindowServer.hpp"

#include "Sim/WindowServer/MachOImage.hpp"

namespace kestrune::sim {

std::vector<LoadedImage>& LocalWindowServer::images() {
    // Each process has a slide of its own, as with address space layout randomisation.
    if (images_.empty())
        images_.push_back(MachOImage::skyLight(0x4000000 + 0x10000 * static_cast<std::int64_t>(caller_.pid & 0xff)));
    return images_;
}

namespace {

// Fault "ws.hiddenPerform" `missing`: this SkyLight lacks the asynchronous perform function.
void stripHiddenPerform(std::vector<LoadedImage>& images) {
    for (LoadedImage& image : images)
        if (image.path == MachOImage::skyLightPath)
            image = MachOImage::skyLight(image.slide, false);
}

}  // namespace

void LocalWindowServer::addImage(LoadedImage image) { images().push_back(std::move(image)); }

std::vector<LoadedImage> LocalWindowServer::loadedImages() {
    PlatformCall call(world_, caller_, "ws.loadedImages", {});
    std::vector<LoadedImage> answer = images();
    if (!world_.faults().empty()) {
        PlatformCall stripped(world_, caller_, "ws.hiddenPerform", {});
        if (stripped.hit(FaultEffectKind::missing)) stripHiddenPerform(answer);
    }
    if (call.journalled()) call.finish(std::to_string(answer.size()) + " images");
    return answer;
}

}  // namespace kestrune::sim
