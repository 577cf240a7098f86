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
#include <optional>
#include <string>

namespace kestrune {

class CheckpointEncoder {
public:
    JSONResult<std::string> encode(const LayoutRecovery::Checkpoint& checkpoint);
    /// Whether `checkpoint` equals the one the last encoding that succeeded
    /// was made from, with no copy and no text: canvases whose stamps it saw
    /// are not compared again, and a map whose stamp it saw not walked.
    bool sameAsLast(const LayoutRecovery::Checkpoint& checkpoint);

private:
    struct Member {
        /// The stamp of the checkpoint's entry `canvas` was last found equal to.
        MapStamp stamp = 0;
        LayoutRecovery::Canvas canvas;
        /// `"key":{...}`, as it stands in the checkpoint's "canvases".
        std::string text;
    };
    std::map<std::string, Member, std::less<>> canvases_;
    /// The stamp of a map whose canvases all equal those of `canvases_`.
    std::optional<MapStamp> canvasesStamp_;
    /// Everything but the canvases of the last checkpoint encoded, when
    /// `canvases_` holds all of its canvases (an encoding made whole keeps none).
    std::optional<LayoutRecovery::Checkpoint> rest_;
    /// What follows the canvases in `rest_`'s text.
    std::string restText_;
    bool sameRest(const LayoutRecovery::Checkpoint& checkpoint) const;
};

}  // namespace kestrune
