/*
 * Models the event that completes a lesson as a variant with one small struct for each kind. The
 * static factories build a trigger, and readers such as describe branch on which struct the
 * variant holds.
 */
#pragma once

// What completes an onboarding lesson: a command (by id), closing the overview, or
// committing the switcher.

#include <string>
#include <variant>

namespace kestrune {

struct LessonTrigger {
    struct Command {
        std::string commandID;
        friend bool operator==(const Command&, const Command&) = default;
    };
    struct OverviewClosed {
        friend bool operator==(const OverviewClosed&, const OverviewClosed&) = default;
    };
    struct SwitcherCommit {
        friend bool operator==(const SwitcherCommit&, const SwitcherCommit&) = default;
    };

    // Command is the first alternative, so a default-constructed trigger is a command with an
    // empty id.
    std::variant<Command, OverviewClosed, SwitcherCommit> value;

    static LessonTrigger command(std::string commandID) { return {Command{std::move(commandID)}}; }
    static LessonTrigger overviewClosed() { return {OverviewClosed{}}; }
    static LessonTrigger switcherCommit() { return {SwitcherCommit{}}; }

    /// The form the tour logs: command("scrollRight"), overviewClosed, switcherCommit.
    std::string describe() const {
        if (const auto* command = std::get_if<Command>(&value)) {
            std::string text = "command(\"";
            for (const char c : command->commandID) {
                // Escaping keeps the end of the id unambiguous: the id a"b is written as
                // command("a\"b").
                if (c == '"' || c == '\\') text += '\\';
                text += c;
            }
            return text + "\")";
        }
        // With Command ruled out, two kinds remain. A further alternative added to the variant
        // would be described as switcherCommit until this line handles it.
        return std::holds_alternative<OverviewClosed>(value) ? "overviewClosed" : "switcherCommit";
    }

    friend bool operator==(const LessonTrigger&, const LessonTrigger&) = default;
};

}  // namespace kestrune
