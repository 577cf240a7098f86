/*
 * Runs moves from a presented frame to the next one through OcclusionMute::transition against one
 * clip, and compares the mute, unmute or none it answers. In these rows a muted window is judged
 * by its next frame alone, while an unmuted one must also have been presented inside the clip.
 */
#include "KestruneRules/Overlays/OcclusionMute.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace occlusion_mute_tests {

using namespace kestrune;
using T = OcclusionMute::Transition;

TEST(OcclusionMute, MutesOnlyOnLeavingAndUnmutesWheneverAMutedWindowComesBack) {
    const Rect clip{0, 0, 1000, 800};
    const Rect inside{100, 100, 600, 500};
    const Rect outside{1200, 100, 600, 500};
    // Differs from outside, so a row can move a window while both of its frames miss the clip.
    const Rect farther{2400, 100, 600, 500};
    // Touching the clip's edge only is not meeting it.
    const Rect touching{1000, 100, 600, 500};
    struct Case {
        const char* what;
        Rect presented;
        Rect next;
        bool muted;
        bool eligible;
        T expected;
    };
    // Eligibility holds back a mute but not an unmute, so a window that became ineligible while
    // muted still gets its sound back.
    const std::vector<Case> cases{
        {"muted, coming back", outside, inside, true, true, T::unmute},
        {"muted, coming back while ineligible", outside, inside, true, false, T::unmute},
        {"muted, staying outside", outside, farther, true, true, T::none},
        {"muted, staying inside", inside, inside, true, true, T::unmute},
        {"leaving", inside, outside, false, true, T::mute},
        {"leaving while ineligible", inside, outside, false, false, T::none},
        {"leaving to the edge", inside, touching, false, true, T::mute},
        {"never shown, moving outside", outside, farther, false, true, T::none},
        {"coming into view unmuted", outside, inside, false, true, T::none},
        {"staying inside unmuted", inside, inside, false, true, T::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OcclusionMute::transition(c.presented, c.next, clip, c.muted, c.eligible), c.expected) << c.what;
}

}  // namespace occlusion_mute_tests
