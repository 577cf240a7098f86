#pragma once

#include <string>

namespace kestrune {

/// One reply of the control protocol: a JSON object on one line, without the
/// line feed (the server adds it).
struct ControlReply {
    std::string line;
    friend bool operator==(const ControlReply&, const ControlReply&) = default;
};

}  // namespace kestrune
