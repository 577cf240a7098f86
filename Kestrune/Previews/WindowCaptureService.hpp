#pragma once

// Single-window screen capture. It keeps no state, so making one has no effect.

namespace kestrune {

class WindowCaptureService {};

}  // namespace kestrune
