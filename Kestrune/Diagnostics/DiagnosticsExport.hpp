#pragma once

// The diagnostics export, at its least: what the application adds to the
// report. The report itself comes with the diagnostics; until then each
// export tells `onStep` its extra lines.

#include <functional>
#include <string>
#include <vector>

namespace kestrune {

class DiagnosticsExport {
public:
    std::function<void(const std::string&)> onStep;
    /// The extra lines of every export so far.
    std::vector<std::vector<std::string>> exports;

    /// Writes the report with `extraLines` after the program's own.
    void exportReport(std::vector<std::string> extraLines) {
        if (onStep) {
            std::string text = "DiagnosticsExport.export";
            for (const std::string& line : extraLines) text += " | " + line;
            onStep(text);
        }
        exports.push_back(std::move(extraLines));
    }
};

}  // namespace kestrune
