#include "KestruneRules/Pointer/RefreshPhase.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace refresh_phase_tests {

using namespace kestrune;

TEST(RefreshPhase, WaitsPastTheNextRefreshWhenItIsTooCloseOrOutTheSettleTime) {
    constexpr double interval = 1.0 / 60;
    constexpr double lead = 0.004;
    constexpr double settle = 0.001;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double refresh = 100;
    struct Row {
        const char* what;
        double now, refresh, interval, lead, settle, wait;
    } rows[] = {
        {"next refresh within the lead", refresh + 0.014, refresh, interval, lead, settle, interval - 0.014 + settle},
        {"a whole interval later, same phase", refresh + interval + 0.014, refresh, interval, lead, settle,
         interval - 0.014 + settle},
        {"inside the settle time", refresh + 0.0005, refresh, interval, lead, settle, 0.0005},
        {"mid-frame", refresh + 0.005, refresh, interval, lead, settle, 0},
        {"on the refresh", refresh, refresh, interval, lead, settle, settle},
        {"refresh later than now", refresh - 0.001, refresh, interval, lead, settle, 0},
        {"lead and settle fill the interval", refresh + 0.014, refresh, 0.005, 0.004, 0.001, 0},
        {"negative lead", refresh + 0.014, refresh, interval, -0.001, settle, 0},
        {"negative settle", refresh + 0.0005, refresh, interval, lead, -0.001, 0},
        {"infinite interval", refresh + 0.014, refresh, inf, lead, settle, 0},
        {"NaN refresh", refresh + 0.014, NAN, interval, lead, settle, 0},
        {"NaN now", NAN, refresh, interval, lead, settle, 0},
        {"NaN lead", refresh + 0.014, refresh, interval, NAN, settle, 0},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(RefreshPhase::wait(row.now, row.refresh, row.interval, row.lead, row.settle), row.wait, 1e-9)
            << row.what;
}

}  // namespace refresh_phase_tests
