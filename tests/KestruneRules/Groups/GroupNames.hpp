#pragma once

#include "KestruneRules/Groups/GroupID.hpp"

namespace kestrune::group_names {

// The two groups the tests of this area build their cases from.
inline const GroupID G("G"), H("H");

}  // namespace kestrune::group_names
