/*
 * Wires a router to an empty manager pointer and asks each closure for its answer, so that a
 * request arriving without a manager gets an empty or negative result and not a crash.
 */
#include "Kestrune/Control/ControlRouter.hpp"
#include "Kestrune/Shell/ControlRouterWiring.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace kestrune {
namespace {

// Once the manager is gone every wired closure answers its neutral value.
TEST(ControlRouterWiring, AGoneManagerGivesNeutralAnswers) {
    LoggerOptions options;
    options.stderrFD = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger(options);
    ControlRouter router(logger);
    // The pointer is empty from the start, which puts the closures in the same position as after
    // the manager has been destroyed.
    wireControlRouter(router, std::shared_ptr<WindowManager>());

    EXPECT_FALSE(router.isStarted());
    EXPECT_FALSE(router.performCommand(*CommandIdentity::fromID("scrollRight")));
    EXPECT_EQ(router.gatherMonitors(), MonitorList{});
    EXPECT_EQ(router.gatherSpaces(), SpaceList{});
    EXPECT_EQ(router.gatherCanvases(), CanvasList{});
    EXPECT_EQ(router.gatherFocusedWindow(), FocusedWindowReply{}) << "no window, no id, no read-failure flag";
    // A complete request must still be answered, with notReady in the reply line.
    EXPECT_NE(router.route(R"({"v":1,"id":"1","method":"action.perform","params":{"command":"scrollRight"}})")
                  .line.find("notReady"),
              std::string::npos);
}

}  // namespace
}  // namespace kestrune
