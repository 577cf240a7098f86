#pragma once

// A phase sequence keyed on a counter: every change of `tick` after the first
// runs rest, pop, rest once. Into the pop the node's scale goes to `popScale`
// with `into` (a spring, after its delay); once the spring stays within 0.001
// of its target it goes back to 1 with `back`. Not `active`: the phases run
// with no change of scale. Drawing only: the layout keeps the frame.

#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>

namespace kestrune {

struct ViewPhasePop {
    std::int64_t tick = 0;
    bool active = false;
    double popScale = 1;
    ViewAnimation into;
    ViewAnimation back;
    friend bool operator==(const ViewPhasePop&, const ViewPhasePop&) = default;
};

}  // namespace kestrune
