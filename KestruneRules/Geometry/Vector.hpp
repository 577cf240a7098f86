#pragma once

// CGVector: a displacement in screen or board points (a drag, a scroll).

namespace kestrune {

struct Vector {
    double dx = 0;
    double dy = 0;
    friend bool operator==(const Vector&, const Vector&) = default;
};

}  // namespace kestrune
