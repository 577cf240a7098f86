#pragma once

// A small retained layer tree for the pictures the program shows in its own
// panels (the scrolling scenes): frames, contents images, a dimming
// background, hiding, a translation, an even-odd mask of rectangles, and
// basic animations of "transform.translation.x" whose value at a moment the
// media clock gives. Layers never animate on their own: every change is
// immediate, as inside a transaction with implicit actions off. Nothing draws
// these yet; tests and the panel read them. Main thread.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Workspace/Image.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// A basic animation of one key path from one value to another.
struct LayerAnimation {
    std::string keyPath;
    double from = 0;
    double to = 0;
    double duration = 0;
    bool easeOut = false;
    /// Preferred frame-rate range.
    double minimumFramesPerSecond = 0;
    double maximumFramesPerSecond = 0;
    double preferredFramesPerSecond = 0;
    /// Media time at which it starts.
    double beginTime = 0;
    friend bool operator==(const LayerAnimation&, const LayerAnimation&) = default;

    /// The value at media time `now`: `from` before the start, `to` after the end.
    double valueAt(double now) const;
};

class SceneLayer {
public:
    Rect frame;
    std::optional<Image> contents;
    double contentsScale = 1;
    bool opaque = false;
    bool masksToBounds = false;
    bool hidden = false;
    /// Black at this alpha behind the contents; none: clear.
    std::optional<double> backgroundBlackAlpha;
    /// The affine transform's horizontal translation (the only one used).
    double translationX = 0;
    /// Even-odd mask path: the listed rectangles; none: no mask.
    std::optional<std::vector<Rect>> evenOddMask;
    std::vector<std::shared_ptr<SceneLayer>> sublayers;
    /// Running animations by key.
    std::map<std::string, LayerAnimation> animations;

    Rect bounds() const { return Rect(0, 0, frame.size.width, frame.size.height); }
    void addSublayer(std::shared_ptr<SceneLayer> layer) { sublayers.push_back(std::move(layer)); }
    /// Where the translation is on screen at media time `now`: a running
    /// "transform.translation.x" animation's value, else the model value.
    double presentationTranslationX(double now) const;
};

}  // namespace kestrune
