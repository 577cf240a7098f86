#include "Kestrune/Store/CheckpointEncoder.hpp"

#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <string_view>

namespace kestrune {

// Builds the checkpoint's JSON text from cached pieces: one text per canvas and one for all that
// follows the canvases. The checkpoint's canvases and the cache are walked side by side in key
// order, and only canvases that differ are encoded again. When a piece can't be made, the cache is
// dropped and the whole checkpoint is encoded in one go. sameAsLast answers from the same cache
// and stamps, so both methods rely on `rest_` being set only while the cache is complete.
JSONResult<std::string> CheckpointEncoder::encode(const LayoutRecovery::Checkpoint& checkpoint) {
    const auto whole = [&] {
        canvases_.clear();
        canvasesStamp_.reset();
        rest_.reset();
        restText_.clear();
        return WireCoder::encode(checkpoint.toJSON());
    };
    // Everything but the canvases; "canvases" sorts first, so the text opens with it.
    // Its text is made again only when it changed: it grows with the canvases (the frozen keys).
    constexpr std::string_view noCanvases = R"({"canvases":{})";
    std::optional<LayoutRecovery::Checkpoint> rest;
    std::string restText;
    if (!sameRest(checkpoint)) {
        rest.emplace(checkpoint.epoch);
        rest->current = checkpoint.current;
        rest->frozen = checkpoint.frozen;
        rest->frozenCurrent = checkpoint.frozenCurrent;
        rest->pendingWindows = checkpoint.pendingWindows;
        rest->frozenWindows = checkpoint.frozenWindows;
        rest->generation = checkpoint.generation;
        const auto head = WireCoder::encode(rest->toJSON());
        // The cut below is valid only if the text opens with the empty canvases object.
        // `restText_` then starts right after it and includes the brace that closes the
        // checkpoint.
        if (!head || !head->starts_with(noCanvases))
            return whole();
        restText = head->substr(noCanvases.size());
    }

    // Drops the last brace, leaving the canvases object open for the members.
    std::string text(noCanvases.substr(0, noCanvases.size() - 1));
    auto cached = canvases_.begin();
    auto stamp = checkpoint.canvases.stamps().begin();
    bool first = true;
    for (const auto& [key, canvas] : checkpoint.canvases) {
        const MapStamp written = (stamp++)->second;
        while (cached != canvases_.end() && cached->first < key) cached = canvases_.erase(cached);
        // With a, b, d cached and a, c, d in the checkpoint, reaching c erases b and stops at d; c
        // is then inserted before d, and the step at the loop's end lands on d.
        const bool known = cached != canvases_.end() && cached->first == key;
        // A new stamp alone doesn't force an encoding: a canvas written with an equal value keeps
        // its text.
        if (!known || (cached->second.stamp != written && !(cached->second.canvas == canvas))) {
            const auto name = WireCoder::encode(JSONValue(key));
            const auto value = WireCoder::encode(canvas.toJSON());
            // Some members may already be replaced here, so the cache can't be kept; whole()
            // clears it.
            if (!name || !value) return whole();
            Member member{written, canvas, *name + ":" + *value};
            if (known) cached->second = std::move(member);
            else cached = canvases_.emplace_hint(cached, key, std::move(member));
        }
        cached->second.stamp = written;
        if (!first) text += ',';
        first = false;
        text += cached->second.text;
        ++cached;
    }
    // What is left has keys after the checkpoint's last one.
    canvases_.erase(cached, canvases_.end());
    canvasesStamp_ = checkpoint.canvases.stamp();
    text += '}';
    if (rest) {
        // Stored only now, after the last point where whole() could be called.
        rest_ = std::move(rest);
        restText_ = std::move(restText);
    }
    text += restText_;
    return text;
}

bool CheckpointEncoder::sameRest(const LayoutRecovery::Checkpoint& checkpoint) const {
    return rest_ && rest_->epoch == checkpoint.epoch && rest_->current == checkpoint.current &&
           rest_->frozen == checkpoint.frozen && rest_->frozenCurrent == checkpoint.frozenCurrent &&
           rest_->pendingWindows == checkpoint.pendingWindows && rest_->frozenWindows == checkpoint.frozenWindows &&
           rest_->generation == checkpoint.generation;
}

bool CheckpointEncoder::sameAsLast(const LayoutRecovery::Checkpoint& checkpoint) {
    // False after a whole encoding, as `rest_` is empty then. The equal sizes also keep `cached`
    // from running past the end in the walk below.
    if (canvases_.size() != checkpoint.canvases.size() || !sameRest(checkpoint)) return false;
    if (canvasesStamp_ == checkpoint.canvases.stamp()) return true;
    // Written to since: only the entries written are compared, and the stamps
    // of those found equal are kept so that they are not compared again.
    auto cached = canvases_.begin();
    auto stamp = checkpoint.canvases.stamps().begin();
    for (const auto& [key, canvas] : checkpoint.canvases) {
        const MapStamp written = (stamp++)->second;
        if (cached->first != key) return false;
        if (cached->second.stamp != written) {
            if (!(cached->second.canvas == canvas)) return false;
            // Kept even if a later canvas differs, since the stamp speaks for this entry alone.
            cached->second.stamp = written;
        }
        ++cached;
    }
    canvasesStamp_ = checkpoint.canvases.stamp();
    return true;
}

}  // namespace kestrune
