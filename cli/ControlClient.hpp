#pragma once

// One request over the control socket: connect, send the line, wait for one
// reply line. Every wait is bounded by the timeout, so the tool never hangs.

#include <string>

#include "KestruneRules/Support/Result.hpp"

namespace kestrune {

struct ControlClientError {
    /// One line for the user, naming the socket path.
    std::string message;
};

struct ControlClient {
    /// The reply line without its line feed.
    static Result<std::string, ControlClientError> call(const std::string& socketPath, const std::string& requestLine,
                                                        double timeoutSeconds);

    /// Replies longer than this are refused rather than buffered without end.
    static constexpr size_t maxReplyBytes = 64u << 20;
};

}  // namespace kestrune
