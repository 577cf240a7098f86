#pragma once

// The lanes desktop of LanesFixture (display "L", 1600 × 975 visible, the
// editor's one.md to four.md as 11 to 14) with its strips given as columns:
// a column of two or more windows is a stack. `picture` reads a strip back
// the same way.

#include "tests/Kestrune/Lanes/LanesFixture.hpp"

#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "KestruneRules/Stack/StackEdit.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class StacksProgram : public LanesProgram {
public:
    using Lanes = std::vector<std::pair<std::string, StackEdit::Columns>>;
    using LanesProgram::LanesProgram;

    /// Lanes on with these strips, top first, and focus on `focused`.
    void columns(const Lanes& lanes, WindowNumber focused) {
        Strips flat;
        for (const auto& [name, columns] : lanes) {
            std::vector<WindowNumber> ids;
            for (const auto& column : columns) ids.insert(ids.end(), column.begin(), column.end());
            flat.emplace_back(name, ids);
        }
        strips(flat, focused);
        run([&](WindowManager& wm) {
            Canvas& c = *canvasIn(wm);
            ProcessInfo& info = context->host().processInfo();
            for (const auto& [name, columns] : lanes)
                c.applyColumns(columns, LaneID(name), std::nullopt, false, [&info] { return info.newUUID(); });
            focusCanvas(wm, focused);
            return true;
        });
    }
    /// A strip as its columns, each "[11 12]".
    std::string picture(const std::string& lane = "a") {
        const auto c = canvas();
        std::string out;
        for (const auto& column : c->columns(LaneID(lane))) {
            out += out.empty() ? "[" : " [";
            for (std::size_t i = 0; i < column.size(); ++i) out += (i ? " " : "") + std::to_string(column[i]);
            out += "]";
        }
        return out;
    }
    bool command(CommandIdentity::Kind kind) {
        return run([&](WindowManager& wm) {
            wm.notes.lastActionNote.reset();
            return wm.performLaneCommand(CommandIdentity(kind));
        });
    }
    std::optional<std::string> note() {
        return run([](WindowManager& wm) { return wm.notes.lastActionNote; });
    }
    /// Edits window `id` of Desktop 1 on the lane.
    template <class F>
    void edit(WindowNumber id, F f) {
        run([&](WindowManager& wm) { return (f(*windowIn(wm, id)), true); });
    }
};

}  // namespace kestrune
