#pragma once

// The control router's window-manager closures, as the application fills them
// in at launch.

#include <memory>

namespace kestrune {

class ControlRouter;
class WindowManager;

/// Readiness, "action.perform" (origin cli) and the four model queries. Each
/// closure holds the manager weakly and answers the neutral value once it is
/// gone.
void wireControlRouter(ControlRouter& router, const std::shared_ptr<WindowManager>& manager);

}  // namespace kestrune
