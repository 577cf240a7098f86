#pragma once

// The group chrome lives in Kestrune/GroupChrome/; its hosts that name it here reach it through this header.

#include "Kestrune/GroupChrome/GroupChrome.hpp"
