#include "Kestrune/Diagnostics/TileFrameMeter.hpp"

namespace kestrune {

void TileFrameMeter::mark(std::string_view kind, double now) {
    std::lock_guard lock(mutex_);
    if (!capturing_) return;
    marks_.push_back(Mark{now, std::string(kind)});
}

void TileFrameMeter::setCapturing(bool capturing) {
    std::lock_guard lock(mutex_);
    capturing_ = capturing;
}

bool TileFrameMeter::capturing() const {
    std::lock_guard lock(mutex_);
    return capturing_;
}

std::vector<TileFrameMeter::Mark> TileFrameMeter::marks() const {
    std::lock_guard lock(mutex_);
    return marks_;
}

}  // namespace kestrune
