#pragma once

// The resize handle between two windows: how it is shown. Its metrics come
// with the pointer rules.

namespace kestrune {

struct ResizeHandle {
    enum class State { hover, dragging, limit };
};

}  // namespace kestrune
