#pragma once

// The program's one client of the Accessibility interface: every read or
// write of another application's windows goes through it. It keeps the
// per-application element cache, the messaging time-outs, the tracing of
// named calls, the slow-application back-off, the enhanced-user-interface
// suppression and the once-per-process "AXManualAccessibility" switch.
//
// Operations by area: AXClient+Core (elements, clean-up, tracing),
// AXClient+Reads (batched and typed reads, window kinds and signals, frames),
// AXClient+Windows (candidate scan, window lists, focus), AXClient+EnhancedUI
// (suppression), AXClient+Writes (frame writes, raise, buttons).
//
// Main thread only; the process context makes one on first use. Accessibility
// failures never raise: each operation turns them into an absent result, an
// empty list or false. Values of the wrong kind count as absent; so do a
// position with a non-finite component and a size with a non-finite or
// negative one, so that no such number reaches a layout.

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Diagnostics/NavTrace.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Admission/AXRetryBackoff.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kestrune {

/// What the client needs of its process; all outlive it.
struct AXClientServices {
    Accessibility& accessibility;
    Workspace& workspace;
    Graphics& graphics;
    ProcessInfo& processInfo;
    const MainQueue& mainQueue;
    Logger& logger;
    const ConfigStore& configStore;
    const BenchSwitches& benchSwitches;
    NavTrace& navTrace;
    MainThreadOperationLabels& operationLabels;
};

class AXClient {
public:
    static constexpr double processTimeout = 1.0;
    static constexpr double shortTimeout = 0.25;
    static constexpr double probeTimeout = 0.05;
    static constexpr double firstSlowBackoff = 0.5;
    static constexpr double maxSlowBackoff = 4.0;
    static constexpr const char* enhancedUserInterfaceAttribute = "AXEnhancedUserInterface";

    struct EUISuppression {
        /// Open levels; 0 is an owed restore.
        int depth = 0;
        bool priorWasOn = false;
        friend bool operator==(const EUISuppression&, const EUISuppression&) = default;
    };
    struct SlowApp {
        /// System uptime before which the window list is not read again.
        double until = 0;
        double backoff = 0;
        friend bool operator==(const SlowApp&, const SlowApp&) = default;
    };

    /// A batched read's answer; an attribute that failed on its own is absent.
    using AttributeDictionary = std::map<std::string, AXValue, std::less<>>;
    /// Called with every error code a batched read meets.
    using ErrorObserver = std::function<void(AXErr)>;
    /// Whether the caller already knows a window (element, window number).
    using SkipTest = std::function<bool(const AXElement&, WindowNumber)>;

    enum class GeometryWritability { movableAndResizable, movableOnly, notTileable, unreadable };
    enum class SingleWrite { position, size };

    struct CandidateScan {
        /// Regular applications, then accessory candidates, each in workspace order.
        std::vector<RunningApp> apps;
        std::map<WindowNumber, std::int64_t> layerByWindow;
        std::map<WindowNumber, double> alphaByWindow;
        /// Absent when the window list could not be read.
        std::optional<std::set<WindowNumber>> discoverableWindows;
        std::map<WindowNumber, Pid> ownerByWindow;
        friend bool operator==(const CandidateScan&, const CandidateScan&) = default;
    };
    struct ClassifiedWindow {
        AXElement element;
        /// standard or auxiliary.
        WindowAdmission::WindowKind kind = WindowAdmission::WindowKind::standard;
        std::optional<WindowNumber> windowID;
        friend bool operator==(const ClassifiedWindow&, const ClassifiedWindow&) = default;
    };
    struct MinimizedState {
        std::optional<bool> minimized;
        /// False with minimized false: the window is gone; false with it absent: undecided.
        bool valid = false;
        friend bool operator==(const MinimizedState&, const MinimizedState&) = default;
    };
    struct FocusedWindow {
        enum class Outcome { window, none, unreadable };
        Outcome outcome = Outcome::unreadable;
        std::optional<AXElement> element;
        friend bool operator==(const FocusedWindow&, const FocusedWindow&) = default;
    };
    struct FocusedApplicationWindow {
        RunningApp application;
        AXElement window;
        friend bool operator==(const FocusedApplicationWindow&, const FocusedApplicationWindow&) = default;
    };
    struct RoleAndFrame {
        std::optional<std::string> role;
        Rect frame;
        friend bool operator==(const RoleAndFrame&, const RoleAndFrame&) = default;
    };
    struct LayerAndAlpha {
        std::optional<std::int64_t> layer;
        std::optional<double> alpha;
        friend bool operator==(const LayerAndAlpha&, const LayerAndAlpha&) = default;
    };

    /// Sets the element's messaging time-out and puts it back to 0 (the
    /// process-wide value) when it goes: the short time-out bracket.
    class TimeoutBracket {
    public:
        TimeoutBracket(Accessibility& accessibility, const AXElement& element, double seconds)
            : accessibility_(accessibility), element_(element) {
            accessibility_.setMessagingTimeout(element_, seconds);
        }
        ~TimeoutBracket() { accessibility_.setMessagingTimeout(element_, 0); }
        TimeoutBracket(const TimeoutBracket&) = delete;
        TimeoutBracket& operator=(const TimeoutBracket&) = delete;

    private:
        Accessibility& accessibility_;
        AXElement element_;
    };

    // --- Core.

    /// Sets the process-wide time-out of 1 s through the system-wide element.
    explicit AXClient(AXClientServices services);
    AXClient(const AXClient&) = delete;
    AXClient& operator=(const AXClient&) = delete;

    /// The pid's cached application element; made with a 0.25 s time-out on first use.
    AXElement appElement(Pid pid);
    /// Drops everything kept for the process; an owed restore goes without being tried.
    void forget(Pid pid);
    /// Switches "AXManualAccessibility" on once per process (until forgotten),
    /// recording the pid before the write, so a failed write is not repeated.
    void enableManualAccessibility(Pid pid);
    [[nodiscard]] TimeoutBracket withTimeout(const AXElement& element, double seconds = shortTimeout) {
        return TimeoutBracket(services_.accessibility, element, seconds);
    }

    /// Runs one named Accessibility call: timed into the navigation trace
    /// with "navtrace" on; else, with "benchlog" on and on the main thread,
    /// under the label "ax:" + site; else bare.
    template <class Call>
    std::invoke_result_t<Call&> traced(std::string_view site, Call&& call) {
        const BenchSwitches& switches = services_.benchSwitches;
        if (switches.isOn(BenchSwitch::navtrace)) [[unlikely]] {
            const double start = services_.processInfo.uptime();
            auto result = call();
            recordTrace(site, start);
            return result;
        }
        if (switches.isOn(BenchSwitch::benchlog)) [[unlikely]] {
            const bool pushed = services_.operationLabels.push(std::string("ax:").append(site));
            auto result = call();
            if (pushed) services_.operationLabels.pop();
            return result;
        }
        return call();
    }

    // --- State others share.

    /// Applications one of whose new windows passed admission.
    std::set<std::string> knownManageableBundles;
    /// Back-off after raises that timed out; the float pass consults and feeds it.
    AXRetryBackoff raiseBackoff;
    /// Whether a window number is under management; answers false until the
    /// window manager installs its test.
    std::function<bool(WindowNumber)> isManagedWindow;

    const std::map<Pid, AXElement>& appElements() const { return appElements_; }
    const std::set<Pid>& webAXEnabled() const { return webAXEnabled_; }
    const std::map<Pid, EUISuppression>& euiSuppression() const { return euiSuppression_; }
    const std::set<Pid>& lastAccessoryCandidatePids() const { return lastAccessoryCandidatePids_; }
    const std::map<Pid, SlowApp>& slowApps() const { return slowApps_; }

    // --- Reads.

    /// One batched read, traced as "AXCopyMultiple". An answer that is not a
    /// list of as many entries as names gives the empty dictionary and reports
    /// the call's code (-25200 when the call itself succeeded).
    AttributeDictionary copyMultipleAttributes(const AXElement& element, std::span<const std::string> names,
                                               const ErrorObserver& observer = {});
    std::optional<std::string> readString(const AXElement& element, std::string_view attribute);
    std::optional<bool> readBool(const AXElement& element, std::string_view attribute);
    /// False for -25212, -25208, -25205 and -25202; absent for any other error.
    std::optional<bool> isSettable(const AXElement& element, std::string_view attribute);
    /// From a read of "AXRole" and "AXSubrole"; absent when unreadable.
    static std::optional<WindowAdmission::WindowKind> windowKind(const AttributeDictionary& attributes);
    std::optional<bool> isStandardWindow(const AXElement& element);
    GeometryWritability geometryWritability(const AXElement& element, std::span<const SpaceId> spaces);
    std::optional<WindowAdmission::WindowSignals> windowSignals(const AXElement& element,
                                                                std::span<const SpaceId> spaces,
                                                                std::optional<std::int64_t> layer,
                                                                std::optional<double> alpha,
                                                                std::optional<GeometryWritability> known,
                                                                const Rect& frame);
    std::optional<Rect> readFrame(const AXElement& element);
    /// The frame read after a park write (AXClient+Park): like readFrame, with
    /// the 0.25 s time-out held until both values are decoded.
    std::optional<Rect> readFrameForPark(const AXElement& element);
    std::optional<RoleAndFrame> readRoleAndFrame(const AXElement& element, bool withRole);
    /// A point or a size out of an attribute value (T is Point or Size).
    template <class T>
    static std::optional<T> unpackValue(const AXValue& value);
    /// The frontmost application's pid, from the system-wide element.
    std::optional<Pid> focusedApplicationPID();
    /// Running, regular, not this process; in workspace order.
    std::vector<RunningApp> regularApplications();
    LayerAndAlpha windowLayerAndAlpha(WindowNumber window);

    // --- Windows.

    CandidateScan candidateApplications();
    /// "AXWindows" of the application, behind the slow-application back-off
    /// when asked (and "axenumfast" is on).
    std::optional<std::vector<AXElement>> appWindows(Pid pid, bool honourBackoff);
    /// Standard and auxiliary windows in list order; absent when the list is
    /// unavailable or one window's role cannot be read.
    std::optional<std::vector<ClassifiedWindow>> classifiedWindows(const RunningApp& app, const SkipTest& skip,
                                                                   bool honourBackoff);
    /// The earliest future retry of an application backing off below the cap.
    std::optional<double> nextSlowAppRetry();
    std::optional<std::vector<AXElement>> standardWindows(const RunningApp& app);
    /// The listed window element with that number.
    std::optional<AXElement> windowElement(Pid pid, WindowNumber window);
    MinimizedState minimizedState(const AXElement& element);
    std::optional<bool> modalState(const AXElement& element);
    bool isManageableWindowElement(const AXElement& element);
    std::optional<FocusedApplicationWindow> frontmostFocusedWindow();
    FocusedWindow focusedWindow(Pid pid);

    // --- Enhanced user interface suppression.

    /// Switches the attribute off when it was on (true); absent when the read
    /// timed out; false otherwise, writing nothing.
    std::optional<bool> disableEUI(Pid pid);
    bool restoreEUI(Pid pid);
    /// Records an owed restore (with one WARN line) unless the pid has an entry.
    void noteOwedEUIRestore(Pid pid);
    void beginEUISuppression(std::span<const Pid> pids);
    void endEUISuppression(std::span<const Pid> pids);
    void retryOwedEUIRestores();

    // --- Writes and actions.

    void setPosition(const AXElement& element, Point point);
    void setSize(const AXElement& element, Size size);
    /// Position (safe start), size, position (target) and, when asked, size
    /// again, inside the process's suppression.
    void setFrame(Pid pid, const AXElement& element, Point safeStart, Point target, Size size, bool endWithResize);
    void setSizeThenPosition(Pid pid, const AXElement& element, Size first, Point origin, Size second);
    void writeSuppressingEUI(Pid pid, const AXElement& element, SingleWrite write, double first, double second);
    void setPositionSuppressingEUI(Pid pid, const AXElement& element, Point point);
    void setSizeSuppressingEUI(Pid pid, const AXElement& element, Size size);
    /// Writes the position and reads it back, within `deadline` (system uptime).
    std::optional<Point> setPositionReadingBack(const AXElement& element, Point point, double deadline);
    AXErr raise(const AXElement& element);
    bool pressCloseButton(const AXElement& element);
    std::optional<bool> hasFullScreenButton(const AXElement& element);

private:
    void recordTrace(std::string_view site, double start);
    double now() { return services_.processInfo.uptime(); }
    const WindowLevels& windowLevels();
    bool manageAccessoryWindows() const;
    /// Runs the writes with the process's enhanced user interface kept off.
    void suppressingEUI(Pid pid, const std::function<void()>& writes);

    AXClientServices services_;
    std::map<Pid, AXElement> appElements_;
    std::set<Pid> webAXEnabled_;
    std::map<Pid, EUISuppression> euiSuppression_;
    std::set<Pid> lastAccessoryCandidatePids_;
    std::map<Pid, SlowApp> slowApps_;
    std::optional<WindowLevels> windowLevels_;
};

template <>
std::optional<Point> AXClient::unpackValue<Point>(const AXValue& value);
template <>
std::optional<Size> AXClient::unpackValue<Size>(const AXValue& value);

}  // namespace kestrune
