#include "Kestrune/WindowManager/WindowManager.hpp"

#include "Kestrune/Lanes/StripTags.hpp"

// The strips' names: each hands its call to its type in Kestrune/Lanes/.

namespace kestrune {

LaneName::Tag WindowManager::laneTag(const LaneID& lane, const Canvas& canvas) const {
    return StripTags(*this).tag(lane, canvas);
}

}  // namespace kestrune
