#pragma once

// What every Quick Jump controller of one process shares: the controller the
// hot-key handler reaches, whether that handler is installed, and the next
// direct hot-key id. A member of the process's context; main thread only.

#include <cstdint>
#include <memory>

namespace kestrune {

class QuickJumpController;

struct QuickJumpProcessState {
    std::weak_ptr<QuickJumpController> target;
    bool handlerInstalled = false;
    /// Starts at 1 and is never reset; unsigned, so it wraps after 4294967295.
    uint32_t nextHotKeyID = 1;
};

}  // namespace kestrune
