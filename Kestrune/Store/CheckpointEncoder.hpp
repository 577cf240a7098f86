#pragma once

// The stored form of a layout checkpoint (its JSON, object keys sorted), made
// again after every change. A session's checkpoint keeps a canvas for every
// Desktop it saw, and most of them stay as they were: the text of each canvas
// is kept with the canvas it was made from and reused while that canvas is
// unchanged. The result is the text the whole checkpoint encodes to (a zero
// may keep the sign it had when its canvas was last encoded: it reads back the same).

#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

#include <map>
#include <string>

namespace kestrune {

class CheckpointEncoder {
public:
    JSONResult<std::string> encode(const LayoutRecovery::Checkpoint& checkpoint);

private:
    struct Member {
        LayoutRecovery::Canvas canvas;
        /// `"key":{...}`, as it stands in the checkpoint's "canvases".
        std::string text;
    };
    std::map<std::string, Member, std::less<>> canvases_;
};

}  // namespace kestrune
