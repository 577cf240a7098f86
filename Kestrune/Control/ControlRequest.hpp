#pragma once

// One admitted request line on its way from the server's queue to the router,
// and the reply function that takes its answer back.

#include "KestruneControl/Wire/ControlReply.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrune {

/// Set once when the connection closes; the only state the server's queue and
/// the main thread share.
using ControlClosedToken = std::atomic<bool>;

struct ControlRequest {
    uint64_t connectionID = 0;
    /// The line's bytes, without its terminator.
    std::string line;
    /// The connection's token, shared, not copied.
    std::shared_ptr<const ControlClosedToken> clientClosed;
};

/// Takes the request's reply; call it once, from any thread.
using ControlReplyFunction = std::function<void(ControlReply)>;

}  // namespace kestrune
