/*
 * Packs the session logs, the configuration file and a text report into a zip and saves it where
 * the user chooses. One moment is read at the start and serves the proposed name, the report's
 * heading and the archive's dates. Nothing is collected until the save panel returns a path; then
 * the entries are gathered, packed and written in that order. A log or configuration that can't be
 * read becomes a note in the report, while a failure to pack or write ends in a log line and an
 * alert.
 */
#include "Kestrune/Diagnostics/DiagnosticsExport.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/Diagnostics/ExecutableLocation.hpp"
#include "Kestrune/Shell/LaunchRequirementsController.hpp"
#include "KestruneControl/Log/SessionLog.hpp"
#include "KestruneControl/Snooze/SnoozeCalendar.hpp"
#include "KestruneRules/Support/LogNumber.hpp"
#include "Platform/Defaults/AtomicFile.hpp"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

namespace {

// NSApplication.ActivationOptions.activateIgnoringOtherApps.
constexpr std::uint32_t exportActivateIgnoringOtherApps = 1u << 1;

// The sign doesn't count toward the width: at width 2, 5 gives "05" and -5 gives "-05". Longer
// numbers are never cut.
std::string zeroPadded(int value, int width) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

// A frame coordinate as a whole number, truncated toward zero; 0 for one that is not finite.
long long truncatedPoints(double value) {
    // Converting a double outside the integer's range is undefined, so magnitudes above 9e15 give
    // 0 too. 1512.9 gives 1512 and -0.5 gives 0.
    if (!std::isfinite(value) || std::fabs(value) > 9e15) return 0;
    return static_cast<long long>(value);
}

// Everything a descriptor has to give, to the end seen.
std::optional<std::string> readToEnd(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        // One read may return less than the buffer holds, so only a count of 0 means the end.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return bytes;
        } else if (errno != EINTR) {
            // An interrupted read is tried again. Any other error drops the bytes gathered so far,
            // so a partial file is never passed off as a whole one.
            return std::nullopt;
        }
    }
}

// A session log, opened privately: no link, no other user's file, nothing
// that could block (a fifo, a device).
std::optional<std::string> readSessionLog(const std::string& path) {
    const int fd = SessionLog::openPrivateFile(path, O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes = readToEnd(fd);
    ::close(fd);
    return bytes;
}

// The configuration file, following links (it is the user's own path); only a
// regular file is read, so nothing at the path can block the main thread.
std::optional<std::string> readConfigurationFile(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a fifo that has no writer, which happens
    // before the file's type can be checked. O_CLOEXEC keeps the descriptor out of programs the
    // process launches.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> bytes;
    // The type is read from the open descriptor, not the path, so the file checked is the one that
    // is read.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) bytes = readToEnd(fd);
    ::close(fd);
    return bytes;
}

std::string infoText(const MainBundle& bundle, std::string_view key) {
    // A missing key and a value that isn't a string both end as "unknown".
    if (auto value = bundle.infoValue(key))
        if (const std::string* text = value->asString()) return *text;
    return "unknown";
}

std::string screenLine(const Screen& screen, bool main) {
    std::string line = "  - " + screen.localizedName + ": " + std::to_string(truncatedPoints(screen.frame.size.width)) +
                       "x" + std::to_string(truncatedPoints(screen.frame.size.height)) + " pt, scale " +
                       logNumberText(screen.backingScaleFactor) + "x, " +
                       std::to_string(truncatedPoints(screen.maximumFramesPerSecond)) + " Hz, origin (" +
                       std::to_string(truncatedPoints(screen.frame.origin.x)) + ", " +
                       std::to_string(truncatedPoints(screen.frame.origin.y)) + ") AppKit";
    // A screen without a number simply has no display id in its line.
    if (screen.number) line += ", display id " + std::to_string(*screen.number);
    if (main) line += ", main";
    return line;
}

}  // namespace

// Saving goes through AtomicFile::write unless fileWriter is given another function. The context
// is used by every later step and must outlive this object.
DiagnosticsExport::DiagnosticsExport(ProcessContext& context) : fileWriter(AtomicFile::write), context_(context) {}

DiagnosticsExport::Moment DiagnosticsExport::now() {
    ProcessInfo& process = context_.host().processInfo();
    // Rounded down to whole seconds because the wall fields have no fractions; otherwise the
    // offset computed below would carry a stray part of a second.
    const auto instant = std::chrono::floor<std::chrono::seconds>(process.wallClock());
    const SnoozeCalendar calendar(process.timeZone());
    SnoozeCalendar::WallTime wall;
    if (auto read = calendar.wallTime(instant)) {
        wall = *read;
    } else {
        // The calendar has no reading of it: UTC's fields then.
        const auto day = std::chrono::floor<std::chrono::days>(instant);
        const std::chrono::hh_mm_ss time(instant - day);
        wall = {std::chrono::year_month_day(day), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count())};
    }
    // The fields read as UTC, less the instant: the zone's offset then.
    const auto asUTC = std::chrono::sys_days(wall.date) + std::chrono::hours(wall.hour) +
                       std::chrono::minutes(wall.minute) + std::chrono::seconds(wall.second);
    Moment moment;
    moment.local = ZipDate{static_cast<int>(wall.date.year()),
                           static_cast<int>(static_cast<unsigned>(wall.date.month())),
                           static_cast<int>(static_cast<unsigned>(wall.date.day())),
                           wall.hour,
                           wall.minute,
                           wall.second};
    // A wall clock of 14:30:00 at the instant 12:30:00 UTC gives 7200. When the UTC fallback was
    // used the two are equal and the offset is 0.
    moment.offsetSeconds = (asUTC - instant).count();
    return moment;
}

std::string DiagnosticsExport::reportTime(const Moment& at) {
    const ZipDate& d = at.local;
    std::string text = zeroPadded(d.year, 4) + "-" + zeroPadded(d.month, 2) + "-" + zeroPadded(d.day, 2) + " " +
                       zeroPadded(d.hour, 2) + ":" + zeroPadded(d.minute, 2) + ":" + zeroPadded(d.second, 2) + " ";
    if (at.offsetSeconds == 0) return text + "Z";
    // The sign is set apart first, so the divisions work on a positive number: 19800 gives
    // "+05:30" and -12600 gives "-03:30".
    const std::int64_t magnitude = at.offsetSeconds < 0 ? -at.offsetSeconds : at.offsetSeconds;
    text += at.offsetSeconds < 0 ? "-" : "+";
    text += zeroPadded(static_cast<int>(magnitude / 3600), 2) + ":" +
            zeroPadded(static_cast<int>(magnitude / 60 % 60), 2);
    // Seconds appear only when the offset isn't a whole number of minutes: 1172 gives "+00:19:32".
    if (magnitude % 60 != 0) text += ":" + zeroPadded(static_cast<int>(magnitude % 60), 2);
    return text;
}

std::string DiagnosticsExport::proposedFileName(const Moment& at) {
    const ZipDate& d = at.local;
    // The time is run together without colons, 14:07:09 as "140709", and the fixed widths make
    // names sort by local time.
    return "Kestrune-diagnostics-" + zeroPadded(d.year, 4) + "-" + zeroPadded(d.month, 2) + "-" + zeroPadded(d.day, 2) +
           "-" + zeroPadded(d.hour, 2) + zeroPadded(d.minute, 2) + zeroPadded(d.second, 2) + ".zip";
}

std::vector<std::string> DiagnosticsExport::systemLines(const Moment& at) {
    Host& host = context_.host();
    ProcessInfo& process = host.processInfo();
    const MainBundle bundle = process.bundle();
    std::vector<std::string> lines{
        "Kestrune diagnostics, " + reportTime(at),
        "Kestrune: " + infoText(bundle, "CFBundleShortVersionString") + " (build " +
            infoText(bundle, "CFBundleVersion") + ")",
        "macOS: " + process.operatingSystemVersionString(),
        "App path: " + bundle.bundlePath,
        executableLocationSummary(process),
        std::string("Accessibility granted: ") + (host.accessibility().isProcessTrusted(false) ? "yes" : "no"),
        std::string("Screen Recording granted: ") + (host.graphics().preflightScreenCaptureAccess() ? "yes" : "no"),
    };
    const std::optional<bool> spans = readSpansDisplays(context_).spansDisplays;
    // The answer is the reverse of the reading: displays that span share one Space, so true prints
    // "no". A missing reading prints "unknown".
    lines.push_back(std::string("Displays have separate Spaces: ") + (!spans ? "unknown" : *spans ? "no" : "yes"));
    lines.emplace_back("Displays:");
    const std::vector<Screen> screens = host.workspace().screens();
    // The first screen in the workspace's list is the one marked main.
    for (std::size_t i = 0; i < screens.size(); ++i) lines.push_back(screenLine(screens[i], i == 0));
    return lines;
}

std::vector<ZipArchive::Entry> DiagnosticsExport::collectEntries(const std::vector<std::string>& extraLines,
                                                                const Moment& at) {
    ConfigStore& store = context_.configStore();
    // Flushed first, so the archived file is the running configuration.
    const bool flushed = !store.isDirty() || store.persist();

    // The first slot is held for the report, which can be written only after the files below have
    // produced their notes, yet has to lead the archive.
    std::vector<ZipArchive::Entry> entries(1);
    std::vector<std::string> notes;
    const SessionLogSettings& logs = context_.sessionLogSettings();
    // The current log comes first, then its archives in the order the settings hold them.
    std::vector<std::string> logPaths{logs.path};
    logPaths.insert(logPaths.end(), logs.archives.begin(), logs.archives.end());
    for (const std::string& path : logPaths) {
        if (auto bytes = readSessionLog(path)) {
            // Only the file name is kept, so "/a/b/session.log" is stored as "logs/session.log".
            entries.push_back({"logs/" + std::filesystem::path(path).filename().string(), std::move(*bytes)});
        } else {
            notes.push_back("Log " + path + ": not present");
        }
    }
    // A failed flush doesn't stop the export; the note tells the reader that config.toml may lag
    // behind the running settings.
    if (!flushed) notes.emplace_back("Config file: unsaved changes could not be written before the export");
    const std::string& configPath = store.path();
    // An empty path means no location was resolved, so no read is attempted and the note has no
    // path to name.
    if (configPath.empty()) {
        notes.emplace_back("Config file: unresolved (not present; built-in defaults)");
    } else if (auto bytes = readConfigurationFile(configPath)) {
        entries.push_back({"config.toml", std::move(*bytes)});
        notes.push_back("Config file: " + configPath + " (included as config.toml)");
    } else {
        notes.push_back("Config file: " + configPath + " (not present; built-in defaults)");
    }

    std::string report;
    const auto add = [&report](const std::string& line) { report += line + "\n"; };
    // The report runs in a fixed order: system facts, the caller's extra lines, then the notes on
    // logs and configuration.
    for (const std::string& line : systemLines(at)) add(line);
    for (const std::string& line : extraLines) add(line);
    for (const std::string& line : notes) add(line);
    entries.front() = {"system.txt", std::move(report)};
    return entries;
}

void DiagnosticsExport::present(const std::vector<std::string>& extraLines) {
    Host& host = context_.host();
    // Read before the panel opens, so the name and the report agree however long the user takes to
    // choose.
    const Moment at = now();
    SavePanelRequest panel;
    panel.title = "Export Diagnostics";
    panel.message =
        "This file includes your window titles, app names, settings, and file paths that contain your account name. "
        "Kestrune uploads nothing: the zip is saved only where you choose.";
    panel.prompt = "Export";
    panel.nameFieldStringValue = proposedFileName(at);
    panel.allowedContentTypes = {"zip"};
    std::error_code error;
    const std::filesystem::path desktop =
        std::filesystem::path(host.processInfo().environment().homeDirectory()) / "Desktop";
    // The error_code form doesn't throw; if Desktop is missing or can't be examined, the request
    // simply names no directory.
    if (std::filesystem::is_directory(desktop, error)) panel.directory = desktop.string();

    // An optional hook, called before the app is activated and the panel takes over, so the caller
    // can prepare for a modal window.
    if (willPresentModal) willPresentModal();
    Workspace& workspace = host.workspace();
    // The app makes itself active first, so the panel doesn't open behind another app's windows.
    workspace.activate(workspace.currentApplication().pid, exportActivateIgnoringOtherApps);
    const std::optional<std::string> chosen = host.panels().runSavePanel(panel);
    // Cancelling ends here, before the configuration is flushed or any log is read, and leaves no
    // log line.
    if (!chosen) return;

    const std::string& path = *chosen;
    std::string failure;
    const std::vector<ZipArchive::Entry> entries = collectEntries(extraLines, at);
    // Packing happens wholly in memory, so an archive that is too large is refused before the
    // chosen path is touched.
    Result<std::string, ZipArchive::TooLarge> bytes = archiveWriter(entries, at.local);
    if (!bytes) {
        failure = describe(bytes.error());
    } else if (const std::error_code written = fileWriter(path, *bytes)) {
        // An error_code tests true only when it holds an error, so a good write skips this and
        // leaves failure empty.
        failure = written.message();
    }
    Logger& logger = context_.logger();
    // An empty failure text is the sign of success for both the packing and the writing step.
    if (failure.empty()) {
        logger.log(LogLevel::info, "diagnostics: exported " + path);
        workspace.revealInFileBrowser({path});
        return;
    }
    // Logged before the alert, so the record doesn't wait for the user to dismiss it.
    logger.log(LogLevel::error, "diagnostics: export to " + path + " failed: " + failure);
    host.panels().runAlert(
        AlertDescription{AlertStyle::warning, "Couldn't export diagnostics", failure, {"OK"}, std::nullopt});
}

}  // namespace kestrune
