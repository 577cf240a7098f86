/*
 * Turns one reply line into readable output and an exit status. print checks the envelope first,
 * then deals with failed requests and the JSON mode, and passes only the data of a successful
 * reply to printData. That function picks the record type from the method that was called, and
 * printAs decodes the record before any of it is printed. An unreadable reply is therefore
 * reported on err with the raw line, not after half a printout.
 */
#include "cli/ReplyPrinter.hpp"

#include <ostream>

#include "KestruneControl/Replies/ConfigReplies.hpp"
#include "KestruneControl/Replies/EventsReply.hpp"
#include "KestruneControl/Wire/CanvasInfo.hpp"
#include "KestruneControl/Wire/ControlError.hpp"
#include "KestruneControl/Wire/FocusedWindowReply.hpp"
#include "KestruneControl/Wire/MonitorInfo.hpp"
#include "KestruneControl/Wire/PingReply.hpp"
#include "KestruneControl/Wire/SnoozeInfo.hpp"
#include "KestruneControl/Wire/SpaceInfo.hpp"
#include "KestruneControl/Wire/WireProtocol.hpp"
#include "KestruneControl/Wire/WireResults.hpp"

namespace kestrune {

namespace {

// %g keeps six significant digits and drops trailing zeros: 920.0 prints "920" and 0.5 prints
// "0.5".
std::string number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Size first, then origin: a rectangle at 0,25 of 1512 by 920 prints "1512x920 at 0,25".
std::string rect(const RectDTO& r) {
    return number(r.width) + "x" + number(r.height) + " at " + number(r.x) + "," + number(r.y);
}

// A value that cannot be encoded prints as "?", so the rest of the line still appears.
std::string jsonText(const JSONValue& value) {
    auto text = WireCoder::encode(value);
    return text ? *text : "?";
}

// Absent parts are left out together with their spacing. Window 42 with index 1, app "Editor",
// title "notes" and the focus prints "  42  #1  Editor — notes  (focused)".
void printWindow(const WindowInfo& w, std::ostream& out) {
    out << "  " << w.windowID << "  ";
    if (w.index) out << "#" << *w.index << "  ";
    if (w.isFloating) out << "floating  ";
    out << w.app;
    if (!w.title.empty()) out << " — " << w.title;
    if (w.isFocused) out << "  (focused)";
    out << "\n";
}

// Each printer reads the data strictly; a reply that does not read is an error.
template <class T, class Print>
bool printAs(const JSONValue& data, Print print) {
    // The record is decoded in full before print runs, so false means nothing was written and the
    // caller can report the whole line instead.
    auto record = decodeJSON<T>(data);
    if (!record) return false;
    print(*record);
    return true;
}

// Prints the key even when there is a position, unlike the offline check, and names no file: "3:7:
// error: key: message". A column is shown only together with a line.
void printDiagnostics(const std::vector<ConfigDiagnostic>& diagnostics, std::ostream& out) {
    for (const auto& d : diagnostics) {
        if (d.line) {
            out << *d.line << ":";
            if (d.column) out << *d.column << ":";
            out << " ";
        }
        out << d.severity << ": ";
        if (d.key) out << *d.key << ": ";
        out << d.message << "\n";
    }
}

// Returns false only when the data does not fit the record its method calls for. Methods that
// answer with the same record share a branch. A new method works without a branch, as it falls
// through to plain JSON at the end.
bool printData(std::string_view method, const JSONValue& data, std::ostream& out) {
    if (method == WireMethod::ping)
        return printAs<PingReply>(data, [&](const PingReply& p) {
            out << "pong from pid " << p.pid << " (" << p.executablePath << "), version " << p.version << "\n";
        });
    if (method == WireMethod::version)
        return printAs<VersionInfo>(data, [&](const VersionInfo& v) {
            out << "Kestrune " << v.version << " (build " << v.build << "), protocol " << v.protocolVersion
                << ", configuration schema " << v.configVersion << "\nconfiguration: " << v.configPath << "\n";
        });
    if (method == WireMethod::actionPerform || method == WireMethod::tilingToggle ||
        method == WireMethod::appRecover || method == WireMethod::windowUnsnooze)
        return printAs<ActionResult>(data, [&](const ActionResult& r) {
            out << r.command;
            // changed has three states: when it is absent the line says neither "changed" nor
            // "unchanged".
            if (r.changed) out << (*r.changed ? ": changed" : ": unchanged");
            if (r.note) out << " — " << *r.note;
            out << "\n";
        });
    // One line for each display; an empty list prints nothing and still succeeds.
    if (method == WireMethod::queryMonitors)
        return printAs<MonitorList>(data, [&](const MonitorList& list) {
            for (const auto& m : list.monitors)
                out << m.index << "  " << m.name << "  " << rect(m.frame) << "  " << m.axis
                    << (m.isMain ? "  main" : "") << "  " << m.displayUUID << "\n";
        });
    if (method == WireMethod::querySpaces)
        return printAs<SpaceList>(data, [&](const SpaceList& list) {
            // The number is what the line shows next to the space's id, and "-" holds the place of
            // a missing name so that the fields stay in order.
            for (const auto& s : list.spaces)
                out << s.displayUUID << "  " << s.number << "  " << s.spaceID << "  " << s.name.value_or("-") << "  "
                    << s.windowCount << (s.windowCount == 1 ? " window" : " windows") << (s.isCurrent ? "  current" : "")
                    << "\n";
        });
    if (method == WireMethod::queryCanvases)
        return printAs<CanvasList>(data, [&](const CanvasList& list) {
            for (const auto& c : list.canvases) {
                out << c.displayUUID << "  space " << c.spaceID << (c.isCurrentSpace ? "  current" : "") << "\n";
                // Tiled and floating windows come in separate lists and are printed in that order
                // under their canvas, so a canvas with neither shows just its heading.
                for (const auto& w : c.windows) printWindow(w, out);
                for (const auto& w : c.floats) printWindow(w, out);
            }
        });
    if (method == WireMethod::queryFocusedWindow || method == WireMethod::windowFocus)
        return printAs<FocusedWindowReply>(data, [&](const FocusedWindowReply& f) {
            // Having no focused window is a valid answer, not an unreadable reply, so it gets a
            // line of its own and the status stays 0.
            if (f.window) {
                printWindow(*f.window, out);
            } else {
                out << "no focused window\n";
            }
        });
    if (method == WireMethod::querySnoozes)
        return printAs<SnoozeList>(data, [&](const SnoozeList& list) {
            // Says so explicitly, since an empty list would otherwise print nothing.
            if (list.snoozes.empty()) out << "no snoozed windows\n";
            for (const auto& s : list.snoozes) {
                out << s.windowID << "  until " << WireCoder::formatDate(s.deadline) << "  " << s.phase;
                if (s.app) out << "  " << *s.app;
                if (s.title) out << " — " << *s.title;
                out << "\n";
            }
        });
    if (method == WireMethod::windowSnooze)
        return printAs<SnoozeResult>(data, [&](const SnoozeResult& r) {
            out << "window " << r.windowID << " snoozed until " << WireCoder::formatDate(r.deadline) << "\n";
        });
    if (method == WireMethod::debugDumpTrace)
        return printAs<DumpTraceResult>(data, [&](const DumpTraceResult& r) {
            out << "wrote " << r.lines << " lines to " << r.path << "\n";
        });
    // Setting or unsetting a key answers with the same record as reading one, so all three end in
    // the same "key = value" line.
    if (method == WireMethod::configGet || method == WireMethod::configSet || method == WireMethod::configUnset) {
        // config.get without a key answers the whole configuration.
        if (method == WireMethod::configGet && !data.find("key"))
            return printAs<ConfigGetAllReply>(data, [&](const ConfigGetAllReply& all) {
                // The effective configuration goes out as one JSON line, followed by its
                // diagnostics, if there are any.
                out << jsonText(all.effective) << "\n";
                printDiagnostics(all.diagnostics, out);
            });
        return printAs<ConfigGetReply>(data, [&](const ConfigGetReply& r) {
            // A value that was not set explicitly is marked, as in "key = 8  (default)".
            out << r.key << " = " << jsonText(r.value) << (r.explicit_ ? "" : "  (default)") << "\n";
        });
    }
    if (method == WireMethod::configReload)
        return printAs<ConfigReloadReply>(data, [&](const ConfigReloadReply& r) {
            out << (r.applied ? "configuration reloaded" : "configuration not applied; keeping the last good one")
                << "\n";
            // Printed in both cases, so warnings show after a successful reload as well as the
            // errors behind a refused one.
            printDiagnostics(r.diagnostics, out);
        });
    if (method == WireMethod::queryEvents)
        return printAs<EventsReply>(data, [&](const EventsReply& r) {
            out << "since " << WireCoder::formatDate(r.launchedAt) << ": " << r.spaceSwitch.count
                << " desktop switches, " << r.windowAdopted.count << " windows adopted\n";
        });
    // Methods without a branch above print their data as JSON, which counts as success.
    out << jsonText(data) << "\n";
    return true;
}

}  // namespace

int ReplyPrinter::print(std::string_view method, const std::string& line, bool json, std::ostream& out,
                        std::ostream& err) {
    const auto reply = WireCoder::decode(line);
    const JSONValue* ok = reply ? reply->find("ok") : nullptr;
    // This tests only that ok is present and is a boolean; its value is looked at further down. A
    // line that does not decode leaves ok null and ends here too.
    if (!ok || !ok->boolValue()) {
        err << "kestrune: unreadable reply: " << line << "\n";
        return 1;
    }
    // Comes before the failure check, so a failed request also delivers its JSON line on out. An
    // unreadable envelope has already returned and is never echoed there.
    if (json) out << line << "\n";
    if (!*ok->boolValue()) {
        const JSONValue* errorMember = reply->find("error");
        // A missing error member becomes a failed result, so it takes the same path as one that
        // does not decode.
        auto error = errorMember ? ControlError::fromJSON(*errorMember) : JSONResult<ControlError>(JSONError{});
        if (!error) {
            err << "kestrune: unreadable reply: " << line << "\n";
            return 1;
        }
        // In JSON mode the line on out already carries the error, so only the status of 1 is
        // added. Otherwise the text reads "kestrune: code: message (detail)", with the detail
        // optional.
        if (!json) {
            err << "kestrune: " << error->code << ": " << error->message;
            if (error->detail) err << " (" << *error->detail << ")";
            err << "\n";
        }
        return 1;
    }
    const JSONValue* data = reply->find("data");
    // JSON mode does not check the shape of the data, only that it is there; without it the status
    // is 1 and no message is added.
    if (json) return data ? 0 : 1;
    // The null test must come first, because printData takes the data by reference.
    if (!data || !printData(method, *data, out)) {
        err << "kestrune: unreadable reply: " << line << "\n";
        return 1;
    }
    return 0;
}

}  // namespace kestrune
