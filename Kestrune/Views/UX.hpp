#pragma once

// The shared colours and animations of the program's views.

#include "Kestrune/Views/ViewNode.hpp"

namespace kestrune::UX {

inline constexpr ViewColor white{1, 1, 1, 1};
inline constexpr ViewColor white10{1, 1, 1, 0.10};
inline constexpr ViewColor white10Alt{1, 1, 1, 0.10};
inline constexpr ViewColor white14{1, 1, 1, 0.14};
inline constexpr ViewColor white16{1, 1, 1, 0.16};
inline constexpr ViewColor white24{1, 1, 1, 0.24};
inline constexpr ViewColor textPrimary{1, 1, 1, 0.96};
inline constexpr ViewColor textSecondary{1, 1, 1, 0.74};
inline constexpr ViewColor textTertiary{1, 1, 1, 0.52};
inline constexpr ViewColor panelBase{0.118, 0.118, 0.138, 1};
inline constexpr ViewColor amber{1, 0.62, 0.22, 1};
inline constexpr ViewColor amber75{1, 0.62, 0.22, 0.75};
/// The "primary" colour of a view on the panel's dark appearance.
inline constexpr ViewColor primary{1, 1, 1, 1};

/// The text colour of a level: 0 primary, 1 secondary, 2 tertiary.
inline ViewColor textStyle(int level) { return level <= 0 ? textPrimary : level == 1 ? textSecondary : textTertiary; }

/// A quick ease-out of 0.12 s.
inline constexpr ViewAnimation quickEaseOut{ViewAnimation::Curve::easeOut, 0.12};

}  // namespace kestrune::UX
