#pragma once

// The headers most of the simulated Mac's files include, parsed once for all of
// the library's unity units when it is split into several (cmake/Modules.cmake).
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Sim/World/LineText.hpp"
#include "Sim/World/World.hpp"
