#pragma once

// Extra developer and trace output, switched on by the environment. The
// logger reads them once; code that logs more tests them.

#include <functional>

namespace kestrune {

struct DevLogSwitches {
    /// KESTRUNE_BRIDGE or KESTRUNE_DEV_LOG is exactly "1".
    bool devLogEnabled = false;
    /// KESTRUNE_RECOVERY_TRACE is exactly "1".
    bool recoveryTraceEnabled = false;

    /// Reads the variables through `lookup` (getenv by default); a null result is unset.
    static DevLogSwitches fromEnvironment(const std::function<const char*(const char*)>& lookup = {});

    friend bool operator==(const DevLogSwitches&, const DevLogSwitches&) = default;
};

}  // namespace kestrune
