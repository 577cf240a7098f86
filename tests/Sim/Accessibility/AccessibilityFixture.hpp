/*
 * Shared ground for the accessibility tests: a scenario text to build a World from and small
 * helpers to find its windows and write expected lists. Tests name windows by the numbers in the
 * scenario, and listedWindow turns such a number into the element that accessibility calls take.
 */
#pragma once

#include "tests/Sim/OnLane.hpp"
#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "Sim/World/World.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {

// One display with two Desktops; an editor with a standard window, a dialog,
// a window on the other Desktop and a minimised one; a slow app and a hung one.
inline constexpr const char* editorScenario = R"({ "format": 1,
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1, 2], "current": 1 } ],
  "apps": [
    { "pid": 501, "bundle": "com.example.editor", "name": "Editor",
      "behaviour": { "sizeQuantum": [10, 20], "shortfall": 4 },
      "windows": [
        { "id": 11, "element": 7, "title": "notes.md", "frame": [40, 60, 900, 700], "min": [420, 300],
          "max": [1200, 850], "attributes": { "AXDocument": "file:///notes.md", "AXIdentifier": null } },
        { "id": 12, "title": "Preferences", "subrole": "AXDialog", "frame": [300, 200, 500, 400],
          "settable": { "AXSize": false },
          "children": [ { "role": "AXButton", "subrole": "AXCloseButton", "title": "Close" },
                        { "role": "AXToolbar", "settable": { "AXValue": true }, "attributes": { "AXValue": "a" },
                          "children": [ { "role": "AXButton", "title": "Fonts" } ] } ] },
        { "id": 13, "title": "Elsewhere", "frame": [0, 30, 400, 300], "spaces": [2] },
        { "id": 14, "title": "Docked", "frame": [0, 30, 400, 300], "spaces": [2], "minimized": true } ] },
    { "pid": 502, "bundle": "com.example.slow", "name": "Slow", "latency": 0.3,
      "attributeLatency": { "AXRole": 0 },
      "windows": [ { "id": 21, "title": "Busy", "frame": [100, 100, 300, 300] } ] },
    { "pid": 503, "bundle": "com.example.hung", "name": "Hung", "hung": true,
      "windows": [ { "id": 31, "title": "Stuck", "frame": [100, 100, 300, 300] } ] } ],
  "trust": { "accessibility": ["org.kestrune.Kestrune"] } })";

// The listed window with this number.
inline AXElement listedWindow(Accessibility& ax, Pid pid, WindowNumber number) {
    // Asks the app for its windows and compares their numbers one by one; in the scenario above,
    // number 11 of pid 501 gives element 7. The answer is used unchecked, so the app must be one
    // that replies with a list.
    auto windows = ax.copyAttribute(ax.application(pid), "AXWindows");
    for (const auto& element : *windows.value->array())
        if (ax.windowNumber(*element.element()).number == number) return *element.element();
    // Throwing ends the test at once with the missing number, rather than letting it go on with an
    // element that stands for nothing.
    throw std::runtime_error("window " + std::to_string(number) + " is not listed");
}

// Copies the literals into strings, so a braced list compares directly with a vector of names.
inline std::vector<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

}  // namespace kestrune::sim
