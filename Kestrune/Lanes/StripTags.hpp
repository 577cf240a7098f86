#pragma once

// Two read-only views of a desktop's strips: the tag a strip shows (its
// Smart Strip name, its stored name, or "Strip " and its position among the
// occupied strips), and the lane records of the control socket's canvas
// query, with each strip's band, height and centring. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneControl/Wire/CanvasInfo.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Lanes/LaneName.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrune {

class WindowManager;

class StripTags {
public:
    explicit StripTags(const WindowManager& manager) : manager_(manager) {}

    LaneName::Tag tag(const LaneID& lane, const Canvas& canvas) const;
    /// `index`: the strip's index among the occupied strips.
    LaneInfo info(std::int64_t index, const LaneID& lane, const Canvas& canvas, const DisplayInfo& display) const;
    /// None with lanes off; else one record per occupied strip, in order.
    std::optional<std::vector<LaneInfo>> infos(const Canvas& canvas, const DisplayInfo& display) const;

private:
    /// What every record of a canvas shares, worked out once.
    struct Board;
    Board board(const Canvas& canvas, const DisplayInfo& display) const;
    LaneName::Tag tag(const LaneID& lane, const Canvas& canvas, const Board& board) const;
    LaneInfo info(std::int64_t index, const LaneID& lane, const Canvas& canvas, const DisplayInfo& display,
                  const Board& board) const;

    const WindowManager& manager_;
};

}  // namespace kestrune
