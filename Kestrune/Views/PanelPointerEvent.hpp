#pragma once

// A pointer event a panel hands to its views: the platform's, in points from
// the top-left corner of the panel's content.

#include "Platform/Panels/PanelPointerEvent.hpp"
