#pragma once

#include "KestruneRules/Groups/GroupID.hpp"

namespace kestrune {
namespace {

// The two groups the tests of this area build their cases from.
const GroupID G("G"), H("H");

}  // namespace
}  // namespace kestrune
