#pragma once

// The STACKTRACE lines of stack chrome: one INFO line per frame or transform
// change of a chrome panel, written only while the process's stack trace is
// on ("KESTRUNE_STACK_TRACE" exactly "1", read once), and the rectangle and
// Space list texts of the chrome's log lines. Main thread.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class ProcessContext;

/// "%.1f,%.1f,%.1f,%.1f" of min x, min y, width and height.
std::string formatRect(const Rect& rect);

/// "[<id>, <id>]"; "[]" when the list could not be read.
std::string formatSpaceList(const std::optional<std::vector<SpaceId>>& spaces);

/// The shortest text that reads back as the same double, with a digit after the point ("0.0", "120.5").
std::string shortestDecimal(double value);

/// Whether the process writes STACKTRACE lines.
bool stackTraceEnabled(ProcessContext& context);

/// "STACKTRACE t=<ms of uptime> wid=<window> op=<op>[ p=<x>,<y>] r=<rect> panel=<panel>".
std::string stackTraceLine(double uptimeSeconds, WindowNumber window, std::string_view op,
                           std::optional<Point> translation, const Rect& rect, std::string_view panel);

/// Logs the line at INFO when the trace is on.
void traceStackChrome(ProcessContext& context, WindowNumber window, std::string_view op,
                      std::optional<Point> translation, const Rect& rect, std::string_view panel);

}  // namespace kestrune
