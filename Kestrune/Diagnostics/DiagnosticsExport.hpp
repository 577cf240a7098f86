#pragma once

// The diagnostics archive a user saves and attaches to a problem report: a
// zip of a plain-text report of the machine and the program ("system.txt"),
// the session log and its three archives, and the configuration file. Built
// and written on the main thread from this process alone; nothing is sent.

#include "KestruneRules/Archive/ZipArchive.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kestrune {

class ProcessContext;

class DiagnosticsExport {
public:
    /// The moment of one export as the local calendar reads it, and how far
    /// that calendar is ahead of UTC; the report's first line, the proposed
    /// file name and every archive entry carry it.
    struct Moment {
        ZipDate local;
        std::int64_t offsetSeconds = 0;
        friend bool operator==(const Moment&, const Moment&) = default;
    };

    explicit DiagnosticsExport(ProcessContext& context);

    /// The window manager's hook before a modal shows (it closes the
    /// switcher and hands floating windows back); none: nothing.
    std::function<void()> willPresentModal;
    /// What builds the archive and what writes it where the user chose; tests
    /// make either fail.
    std::function<Result<std::string, ZipArchive::TooLarge>(std::span<const ZipArchive::Entry>, const ZipDate&)>
        archiveWriter = ZipArchive::archive;
    std::function<std::error_code(const std::string& path, std::string_view bytes)> fileWriter;

    /// Shows the save panel and, once the user confirms, builds the archive
    /// with `extraLines` after the screen lines of its report, writes it and
    /// shows it in the file browser; a failure is logged and shown in an alert.
    void present(const std::vector<std::string>& extraLines);

    /// The entries in order: "system.txt", each readable session log as
    /// "logs/" and its name, "config.toml" when readable. A pending
    /// configuration change is written first.
    std::vector<ZipArchive::Entry> collectEntries(const std::vector<std::string>& extraLines, const Moment& at);
    /// The report's lines from the date to the last screen line.
    std::vector<std::string> systemLines(const Moment& at);
    /// Now, on the host's wall clock in the host's time zone.
    Moment now();

    /// "2024-03-05 13:07:59 +01:00" ("Z" for UTC itself).
    static std::string reportTime(const Moment& at);
    /// "Kestrune-diagnostics-2024-03-05-130759.zip".
    static std::string proposedFileName(const Moment& at);

private:
    ProcessContext& context_;
};

}  // namespace kestrune
