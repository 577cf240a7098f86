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
// (suppression), AXClient+Writes (frame writes, raise, buttons),
// AXClient+Toolbar (drag areas of title bars and toolbars), AXClient+SelfTest
// (the health self-test), AXClient+Titles (documents, tab titles, the browser walk).
//
// Main thread only; the process context makes one on first use. Accessibility
// failures never raise: each operation turns them into an absent result, an
// empty list or false. Values of the wrong kind count as absent; so do a
// position with a non-finite component and a size with a non-finite or
// negative one, so that no such number reaches a layout.

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Diagnostics/MainThreadOperationLabels.hpp"
#include "Kestrune/Diagnostics/NavTrace.hpp"
#include "Kestrune/Diagnostics/TimedPlatformCall.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Admission/AXRetryBackoff.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/Accessibility.hpp"
#include "Platform/Graphics/Graphics.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Queue/MainQueue.hpp"
#include "Platform/Queue/Task.hpp"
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
        return timedPlatformCall(TimedCallServices{services_.benchSwitches, services_.navTrace,
                                                   services_.operationLabels, services_.processInfo,
                                                   services_.mainQueue},
                                 NavTrace::Kind::ax, site, std::forward<Call>(call));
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
    /// The same read by position, for callers that look up fixed names: none
    /// where the dictionary would be empty; an entry the dictionary leaves
    /// out holds its error (reported as there).
    std::optional<std::vector<AXValue>> copyMultipleValues(const AXElement& element,
                                                           std::span<const std::string> names,
                                                           const ErrorObserver& observer = {});
    std::optional<std::string> readString(const AXElement& element, std::string_view attribute);
    std::optional<bool> readBool(const AXElement& element, std::string_view attribute);
    /// False for -25212, -25208, -25205 and -25202; absent for any other error.
    std::optional<bool> isSettable(const AXElement& element, std::string_view attribute);
    /// From a read of "AXRole" and "AXSubrole"; absent when unreadable.
    static std::optional<WindowAdmission::WindowKind> windowKind(const AttributeDictionary& attributes);
    /// The same of the two values read (null where unread).
    static std::optional<WindowAdmission::WindowKind> windowKind(const AXValue* role, const AXValue* subrole);
    std::optional<bool> isStandardWindow(const AXElement& element);
    GeometryWritability geometryWritability(const AXElement& element, std::span<const SpaceId> spaces);
    std::optional<WindowAdmission::WindowSignals> windowSignals(const AXElement& element,
                                                                std::span<const SpaceId> spaces,
                                                                std::optional<std::int64_t> layer,
                                                                std::optional<double> alpha,
                                                                std::optional<GeometryWritability> known,
                                                                const Rect& frame);
    std::optional<Rect> readFrame(const AXElement& element);
    /// The window-server levels admission compares with, read once.
    const WindowLevels& windowLevels();
    /// "layout.manage-accessory-windows": on unless explicitly false.
    bool manageAccessoryWindows() const;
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

    // --- Toolbar and title-bar reads (AXClient+Toolbar). Each read has the short time-out.

    /// The title label and the uncovered toolbar, in the window's own
    /// coordinates, clipped to its frame.
    std::vector<Rect> titleBarDragAreas(const AXElement& window, const Rect& windowFrame);
    /// The frame of a title element that is a plain label.
    std::optional<Rect> titleElementFrame(const AXElement& window);
    /// The uncovered background of the window's one toolbar, in global
    /// coordinates; empty when anything it needs cannot be read.
    std::vector<Rect> toolbarDragAreas(const AXElement& window);
    /// "AXChildren"; absent on error or when it is not a list of elements.
    std::optional<std::vector<AXElement>> children(const AXElement& element);
    std::optional<AXElement> titleUIElement(const AXElement& window);
    std::optional<std::vector<std::string>> actionNames(const AXElement& element);
    std::optional<std::vector<std::string>> attributeNames(const AXElement& element);
    /// True only when "AXChildren" reads as an empty list.
    bool hasNoChildren(const AXElement& element);

    // --- Health self-test (AXClient+SelfTest).

    enum class AXHealth { ok, notTrusted, readsBroken };
    struct SelfTestCounts {
        /// Listed windows, less those that read as scroll areas.
        int raw = 0;
        /// Listed windows that read as standard windows.
        int standard = 0;
        friend bool operator==(const SelfTestCounts&, const SelfTestCounts&) = default;
    };
    /// Counts the windows of every other regular application; never fails.
    SelfTestCounts selfTestWindowCounts();
    /// The verdict from trust and the counts.
    static AXHealth health(bool trusted, const SelfTestCounts& counts);
    /// The line's text after "AX self-test: ", for the running macOS version.
    static std::string selfTestLine(bool trusted, const SelfTestCounts& counts, int osMajor);
    /// Asks for trust, runs the counts and logs the line (INFO).
    void logSelfTest();

    // --- Window titles and document locations (AXClient+Titles).

    struct BrowserPage {
        /// An absolute address: the page's, else the address field's.
        std::optional<std::string> url;
        /// In the order found, without duplicates that differ only in letter case.
        std::vector<std::string> tabTitles;
        friend bool operator==(const BrowserPage&, const BrowserPage&) = default;
    };
    struct TitleAndDocument {
        std::optional<std::string> title;
        std::optional<std::string> document;
        friend bool operator==(const TitleAndDocument&, const TitleAndDocument&) = default;
    };
    static constexpr int browserWalkBudget = 4000;
    static constexpr double browserWalkDeadline = 1.0;
    static constexpr double browserNodeTimeout = 0.01;
    static constexpr int browserWalkDepth = 12;
    static constexpr std::size_t browserChildrenPerNode = 40;
    static constexpr double browserWalkSlice = 0.004;

    /// "AXDocument"; an empty one is absent.
    std::optional<std::string> documentPath(const AXElement& window);
    /// The document's path when it is a "file://" location (percent-decoded;
    /// absent when it does not parse); any other document unchanged.
    std::optional<std::string> documentFilePath(const AXElement& window);
    TitleAndDocument titleAndDocument(const AXElement& window);
    /// A text read that tells a missing value ("no value", "attribute
    /// unsupported") apart from a failed one (a time-out, any other error).
    struct TextRead {
        enum class Kind { value, absent, unreadable };
        Kind kind = Kind::unreadable;
        std::string text;
        friend bool operator==(const TextRead&, const TextRead&) = default;
    };
    struct TitleAndDocumentRead {
        TextRead title;
        TextRead document;
        friend bool operator==(const TitleAndDocumentRead&, const TitleAndDocumentRead&) = default;
    };
    /// The attribute as text, under the element's time-out as it is set.
    TextRead readText(const AXElement& element, std::string_view attribute);
    /// "AXDocument" under the short time-out; an empty one is unreadable.
    TextRead readDocument(const AXElement& window);
    /// "AXTitle" and "AXDocument" in one batched read under the short time-out.
    TitleAndDocumentRead readTitleAndDocument(const AXElement& window);
    /// "https://" and the host of text that looks like a typed address.
    static std::optional<std::string> hostURL(std::string_view text);
    /// A tab's title without a trailing "- Audio playing" and the like; trimmed.
    static std::string cleanTabTitle(std::string_view title);
    /// The page address and tab titles of a browser window, by a bounded walk
    /// of its tree that gives the main queue back every 4 ms of work. No
    /// result on cancellation, on the node budget, at the deadline or on the
    /// first hard error.
    Task<std::optional<BrowserPage>> browserPageInfo(AXElement window);

private:
    double now() { return services_.processInfo.uptime(); }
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
