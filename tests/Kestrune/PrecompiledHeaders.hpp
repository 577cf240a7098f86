#pragma once

// The headers nearly every test of the program includes, compiled once for all
// of its test units (they were about a third of each unit's compiling).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"
#include "tests/Kestrune/WindowManager/WindowManagerFixture.hpp"
