/*
 * Checks when the crash guard takes the process's signal and terminate handlers, and what its
 * signal and exception steps leave behind in the windows, the ledger and a pipe. The tests start
 * instances on a simulated Mac, dim windows through the controller and run the guard's steps
 * directly on the lane, so no real signal is raised. The handlers belong to the whole test
 * process, so the tests that compare them record them before the first dim.
 */
#include "tests/Kestrune/Overlays/LimelightFixture.hpp"

#include "Kestrune/Overlays/LimelightCrashGuard.hpp"

#include <csignal>

#include <unistd.h>

namespace kestrune {
namespace {

// What a handler's steps write, read back from a pipe.
class GuardOutput {
public:
    GuardOutput() { EXPECT_EQ(::pipe(fds_), 0); }
    ~GuardOutput() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int fd() const { return fds_[1]; }
    // Closes the write end first, since a pipe reports its end only once no writer is left;
    // otherwise the loop would block. Call it after the steps have run: later writes to fd() go to
    // /dev/null, which also gives the destructor a valid descriptor to close.
    std::string read() {
        ::close(fds_[1]);
        fds_[1] = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = ::read(fds_[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
        return out;
    }

private:
    int fds_[2] = {-1, -1};
};

// Passing no new action makes sigaction report the handler without changing it. The result is only
// compared, never called.
void (*currentHandler(int signal))(int) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

TEST(LimelightCrashGuard, IsInstalledAtTheFirstWritingDimForOneStoreAndPutsThePreviousHandlersBack) {
    std::map<int, void (*)(int)> before;
    for (const int signal : LimelightCrashGuard::fatalSignals) before[signal] = currentHandler(signal);
    const std::terminate_handler terminateBefore = std::get_terminate();
    {
        LimelightWorld mac;
        auto& program = mac.start();
        auto& other = mac.start();
        // Asks about the instance's own store, so two instances in one process can give different
        // answers.
        const auto installed = [](LimelightWorld::Instance& instance) {
            return instance.onLane(
                [&] { return LimelightCrashGuard::installedFor(instance.context->brightnessLedgerStore()); });
        };
        // A dim with nothing to write installs nothing.
        ASSERT_TRUE(program.dim(mac.world, {}, -0.5f, {4}));
        EXPECT_FALSE(installed(program));
        ASSERT_TRUE(program.dim(mac.world, {4, 7}));
        EXPECT_TRUE(installed(program));
        for (const int signal : LimelightCrashGuard::fatalSignals) EXPECT_NE(currentHandler(signal), before[signal]);
        EXPECT_NE(std::get_terminate(), terminateBefore);
        // A second process context of this test process finds it taken.
        ASSERT_TRUE(other.dim(mac.world, {21}));
        EXPECT_FALSE(installed(other));
    }
    // Leaving the block ended both instances, which must have put back the handlers found at the
    // start, whatever those were.
    for (const int signal : LimelightCrashGuard::fatalSignals) EXPECT_EQ(currentHandler(signal), before[signal]);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
}

TEST(LimelightCrashGuard, TheSignalStepsFireTheRecordedWindowsAndLeaveTheLedgerForTheNextLaunch) {
    std::map<int, void (*)(int)> before;
    for (const int signal : LimelightCrashGuard::fatalSignals) before[signal] = currentHandler(signal);
    LimelightWorld mac;
    auto& program = mac.start();
    ASSERT_TRUE(program.dim(mac.world, {4, 7, 9}));
    // Window 7 is brightened again here but stays in the ledger's record, so the reset below must
    // still name it.
    ASSERT_TRUE(program.dim(mac.world, {4, 9}, -0.5f, {7}));
    GuardOutput output;
    // Taken after the dims, so the journal read from here holds only what the steps themselves
    // called.
    const std::size_t mark = mac.journal(program.pid()).size();
    program.onLane([&] {
        LimelightCrashGuard::runSignalSteps(output.fd());
        return true;
    });
    EXPECT_EQ(output.read(), "Kestrune: Limelight crash guard ran (fatal signal)\n");
    // 50 visible characters and the newline.
    EXPECT_EQ(LimelightCrashGuard::signalLine.size(), 51u);
    for (const int signal : LimelightCrashGuard::fatalSignals) EXPECT_EQ(currentHandler(signal), before[signal]);
    // One emergency reset of every recorded window, the one restored already too; no query.
    const auto journal = mac.journal(program.pid(), mark);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].first, "ws.emergencyBrightnessReset");
    EXPECT_NE(journal[0].second.find("[4 7 9]"), std::string::npos) << journal[0].second;
    for (const WindowNumber w : {4, 7, 9}) EXPECT_EQ(mac.brightness(w), 0.0f) << w;
    const auto ledger = program.ledger();
    EXPECT_TRUE(ledger.exiting);
    EXPECT_EQ(ledger.state.recorded, (std::set<WindowNumber>{4, 7, 9}));
    // Once the ledger is marked exiting, a dim still reports success but writes nothing: window 11
    // stays at 0.
    EXPECT_TRUE(program.dim(mac.world, {11}));
    EXPECT_EQ(mac.brightness(11), 0.0f);
}

TEST(LimelightCrashGuard, TheExceptionStepsRestoreAndFireInsteadWhenTheLockIsHeld) {
    for (const bool lockHeld : {false, true}) {
        SCOPED_TRACE(lockHeld ? "thrown with the lock held" : "the lock free");
        LimelightWorld mac;
        auto& program = mac.start();
        ASSERT_TRUE(program.dim(mac.world, {4, 7}));
        GuardOutput output;
        const std::size_t mark = mac.journal(program.pid()).size();
        // With the lock held, the steps run inside withLedger on the same lane, so waiting for the
        // lock would never end. They have to notice this and fire the emergency reset: one call
        // instead of none. Both ways the windows end at 0.
        program.onLane([&] {
            if (lockHeld)
                program.context->brightnessLedgerStore().withLedger(
                    [&](auto&) { LimelightCrashGuard::runExceptionSteps(output.fd()); });
            else LimelightCrashGuard::runExceptionSteps(output.fd());
            return true;
        });
        const std::string line = output.read();
        EXPECT_EQ(line, "Kestrune: Limelight crash guard ran (uncaught exception)\n");
        EXPECT_EQ(line.size(), 57u);
        for (const WindowNumber w : {4, 7}) EXPECT_EQ(mac.brightness(w), 0.0f) << w;
        EXPECT_EQ(mac.calls(program.pid(), "ws.emergencyBrightnessReset", mark), lockHeld ? 1u : 0u);
        // The restore under the lock forgets what settled; the fired reset changes nothing recorded.
        EXPECT_EQ(program.ledger().state.recorded.empty(), !lockHeld);
        EXPECT_TRUE(program.ledger().exiting);
    }
}

}  // namespace
}  // namespace kestrune
