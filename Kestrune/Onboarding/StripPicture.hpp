#pragma once

// The welcome card's moving picture: the outlines three times over in a
// row 8 apart, the highlighted one centred. Every 3 s while it is shown the
// highlight steps right (eased over 0.6 s); once it reaches the third copy
// it jumps back to the same outline of the middle copy 0.7 s later, without
// animation, so the walk never visibly ends. One outline, or Reduce
// Motion, never moves. Its state (highlight, timer, the jump's
// generation) lives with its owner; the timer starts when the picture
// appears and stops when it leaves, and holds the state weakly.

#include "Kestrune/Onboarding/WelcomeWindowOutline.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

class MainQueue;

struct StripPicture {
    struct State {
        /// The highlighted index in the tripled row; none: the first of the middle copy.
        std::optional<std::size_t> focus;
        /// Whether the next change of `focus` is eased.
        bool animated = true;
        bool reduceMotion = false;
        std::optional<WorkItem> timer;
        /// Raised when the picture leaves: a jump back scheduled before does nothing.
        std::uint64_t generation = 0;
    };

    static constexpr double height = 112, gap = 8, tickSeconds = 3.0, jumpBackSeconds = 0.7, easeSeconds = 0.6;
    static constexpr const char* accessibilityLabel = "Picture: your windows side by side in a Strip.";

    std::string id;
    std::vector<WelcomeWindowOutline> outlines;
    /// The picture's width (W).
    double width = 0;
    std::shared_ptr<State> state;
    MainQueue* queue = nullptr;
    /// Asks the owner to build again.
    std::function<void()> changed;

    /// The highlighted index f: `focus`, else the outline count.
    static std::size_t highlighted(const State& state, std::size_t count);
    /// The row's shift that puts the centre of outline f of the tripled row at W/2.
    static double shift(const std::vector<WelcomeWindowOutline>& outlines, std::size_t f, double width);
    /// One tick of the timer.
    static void tick(const std::shared_ptr<State>& state, std::size_t count, MainQueue& queue,
                     const std::function<void()>& changed);

    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
