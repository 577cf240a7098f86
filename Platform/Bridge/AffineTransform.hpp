#pragma once

// The affine record lives with the rules' geometry, which the overview's
// container transforms are computed in.
#include "KestruneRules/Geometry/AffineTransform.hpp"
