#pragma once

// The headers most of the program's files include, parsed once for all of the
// library's unity units when it is split into several (cmake/Modules.cmake).
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
