/*
 * Drives one memo through a chain of edits to a checkpoint's canvases and to the live Desktops,
 * and after each edit compares its two answers with ones LayoutRecovery makes from scratch. The
 * edits capture the same checkpoint and list by reference, so each step starts from what the
 * earlier ones left. Their order matters: "D:F" must be inserted before it can be written again.
 */
#include "KestruneRules/Recovery/SavedDesktopMatches.hpp"

#include "KestruneRules/JSON/JSONValue.hpp"
#include "tests/KestruneRules/Recovery/CheckpointFixtures.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

using namespace fixtures;

// One memo through a session's questions: each answer is the one choosing
// the saved Desktops and pairing them afresh gives, whatever changed since
// the last (a canvas's Desktop, canvases come and gone, the live Desktops,
// a canvas written as it was, a checkpoint read anew).
TEST(SavedDesktopMatches, EveryAnswerIsTheOneMadeAfresh) {
    SavedDesktopMatches memo;
    Checkpoint checkpoint = holding({canvas("A", {1}), canvas("B", {2}), canvas("C", {3}, "E")});
    std::vector<Desktop> current = {desktop("D", "A", 0, 1), desktop("D", "B", 1, 2)};
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"the first question", [] {}},
        {"the same again", [] {}},
        {"a saved Desktop's uuid", [&] { checkpoint.canvases.at("D:B").desktop.uuid = "B2"; }},
        {"a saved Desktop's index", [&] { checkpoint.canvases.at("D:A").desktop.index = 1; }},
        {"a window, not the Desktop", [&] { checkpoint.canvases.at("D:A").windows.push_back(window(9)); }},
        {"a canvas added that could match", [&] {
             // Shares "D" and 0 with the first live Desktop, while the "X", "G", 4, 8 of the next
             // edit agree with no live Desktop in anything.
             checkpoint.canvases.insert_or_assign("D:F", Canvas(desktop("D", "F", 0, 7), Axis::horizontal));
         }},
        {"a canvas added that could not", [&] {
             checkpoint.canvases.insert_or_assign("X:G", Canvas(desktop("X", "G", 4, 8), Axis::horizontal));
         }},
        {"a canvas removed", [&] { checkpoint.canvases.erase("D:A"); }},
        {"a live Desktop more", [&] { current.push_back(desktop("E", "C", 0, 3)); }},
        {"a live Desktop's uuid", [&] { current.front().uuid = "F"; }},
        {"a canvas written as it was", [&] {
             // The copy goes back over its own entry, so a write takes place but the value stays
             // equal.
             auto same = checkpoint.canvases.at("D:F");
             checkpoint.canvases.insert_or_assign("D:F", std::move(same));
         }},
        {"the checkpoint read anew", [&] { checkpoint = *Checkpoint::fromJSON(checkpoint.toJSON()); }},
        {"every canvas gone", [&] { checkpoint.canvases.clear(); }},
    };
    for (const auto& [what, edit] : edits) {
        edit();
        memo.update(checkpoint.canvases, current);
        // Filled in the map's iteration order, and the vectors compare element by element, so the
        // memo must keep that order too.
        std::vector<Desktop> saved;
        for (const auto& [key, c] : checkpoint.canvases)
            if (LayoutRecovery::couldMatch(c.desktop, current)) saved.push_back(c.desktop);
        EXPECT_EQ(memo.saved(), saved) << what;
        EXPECT_EQ(memo.matched(), LayoutRecovery::matches(saved, current)) << what;
    }
}

}  // namespace
}  // namespace kestrune
