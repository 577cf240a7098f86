#pragma once

// Everything one process of the program has once: its Host, its Logger, its
// ConfigStore, the developer bench switches and the diagnostics stores they
// gate, and the Accessibility client (and, as they come, the Space mover's
// gates and registry and the window server's function table). Made
// once per Host by the process entry, or by a test for each simulated
// process; nothing here is static, so two contexts are two processes.

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/Diagnostics/BenchLatency.hpp"
#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/BenchTuning.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Diagnostics/NavTrace.hpp"
#include "Kestrune/Diagnostics/PhaseTimeLedger.hpp"
#include "Kestrune/DisplayModel/DisplayModel.hpp"
#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"
#include "Kestrune/Recovery/WindowFrameRecovery.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneControl/Log/SessionLogSettings.hpp"
#include "Platform/Host/Host.hpp"

#include <memory>
#include <optional>

#include <unistd.h>

namespace kestrune {

struct ProcessContextOptions {
    /// Where the session log goes; absent: the launch's own files, chosen by
    /// the process's arguments.
    std::optional<SessionLogSettings> sessionLog;
    /// Where the logger's "standard error" lines go; not owned.
    int stderrFD = STDERR_FILENO;
};

class ProcessContext {
public:
    /// Builds the logger (switches from the process's environment, times from
    /// its wall clock) and then the configuration store, which reads its file.
    /// Call on the Host's main queue.
    explicit ProcessContext(Host& host, ProcessContextOptions options = {});
    ProcessContext(const ProcessContext&) = delete;
    ProcessContext& operator=(const ProcessContext&) = delete;

    Host& host() const { return host_; }
    Logger& logger() const { return *logger_; }
    ConfigStore& configStore() const { return *configStore_; }
    const std::shared_ptr<ConfigStore>& sharedConfigStore() const { return configStore_; }
    /// The display list's caches and its screen-change observer.
    DisplayModel& displayModel() const { return *displayModel_; }

    BenchSwitches& benchSwitches() { return benchSwitches_; }
    NavTrace& navTrace() { return navTrace_; }
    MainThreadOperationLabels& operationLabels() { return operationLabels_; }
    BenchLatency& benchLatency() { return benchLatency_; }
    /// The process's one Accessibility client, made on first use. Main thread.
    AXClient& axClient();

    PhaseTimeLedger& phaseTimes() { return phaseTimes_; }
    BenchTuning& benchTuning() { return benchTuning_; }
    FrameWriteState& frameWriteState() { return frameWriteState_; }
    /// The login-session epoch as the platform gives it now.
    std::string currentSessionEpoch();
    /// The platform reads of a window's recovery identity.
    RecoveryIdentityProbe recoveryIdentityProbe();
    /// The frame recovery store, made (and loaded) on first use. Main thread.
    WindowFrameRecovery& windowFrameRecovery();
    /// What the layout engine writes windows with. Main thread.
    FrameWriteServices frameWriteServices();

private:
    Host& host_;
    std::unique_ptr<Logger> logger_;
    std::shared_ptr<ConfigStore> configStore_;
    BenchSwitches benchSwitches_;
    NavTrace navTrace_;
    MainThreadOperationLabels operationLabels_;
    BenchLatency benchLatency_;
    std::unique_ptr<AXClient> axClient_;
    std::unique_ptr<DisplayModel> displayModel_;
    PhaseTimeLedger phaseTimes_;
    BenchTuning benchTuning_;
    FrameWriteState frameWriteState_;
    std::unique_ptr<WindowFrameRecovery> windowFrameRecovery_;
};

}  // namespace kestrune
