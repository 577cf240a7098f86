#include "KestruneRules/Pointer/RefreshPhase.hpp"

#include <cmath>

namespace kestrune {

double RefreshPhase::wait(double now, double refresh, double interval, double lead, double settle) {
    // Written so that a NaN anywhere fails the test and goes now.
    const bool usable = std::isfinite(interval) && std::isfinite(refresh) && refresh <= now && lead >= 0 &&
                        settle >= 0 && lead + settle < interval;
    if (!usable) return 0;
    const double phase = std::fmod(now - refresh, interval);
    const double remaining = interval - phase;
    if (!(remaining > lead)) return remaining + settle;
    const double rest = settle - phase;
    return rest > 0 ? rest : 0;
}

}  // namespace kestrune
