#pragma once

namespace kestrune {

/// Towards the start (`up`) or the end (`down`) of an order: the lane above or
/// below in a lane order, the child above or below in a stack column.
enum class LaneDirection { up, down };

}  // namespace kestrune
