#pragma once

// Accessibility trees of typical windows, as a scenario would give them: a
// browser window with an address field, tabs and a web page, and a window with
// a toolbar. Scenario files stay the source of truth; these only save writing
// the same children by hand. The result is plain data: change it as a test needs.

#include "Sim/World/WorldState.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::sim {

struct BrowserWindowSetup {
    WindowNumber id = 0;
    std::uint64_t element = 0;
    std::string title = "Browser";
    Rect frame{0, 25, 1200, 800};
    /// One tab button ("AXRadioButton", subrole "AXTabButton") per title.
    std::vector<std::string> tabTitles;
    /// The address field's text ("AXValue" of an "AXStaticText"); absent: no field.
    std::optional<std::string> addressText;
    /// The page's address ("AXURL" of the "AXWebArea"); absent: no web area.
    std::optional<std::string> pageURL;
};

/// The window's children, in order:
///   [0] "AXToolbar" > "AXTextField" > "AXStaticText" (both with the address
///       as "AXValue", when given; else an empty "AXGroup")
///   [1] "AXTabGroup" > one tab button per title
///   [2] "AXSplitGroup" > "AXGroup" > "AXScrollArea" > "AXWebArea" (when a page
///       address is given) > "AXStaticText" (page text, below the web area)
WindowState browserWindow(const BrowserWindowSetup& setup);

/// "Tab 1" ... "Tab n".
std::vector<std::string> numberedTabs(std::size_t count);

struct ToolbarWindowSetup {
    WindowNumber id = 0;
    std::uint64_t element = 0;
    std::string title = "Document";
    Rect frame{100, 100, 900, 600};
};

/// A window whose title bar and toolbar share one 52-point band at its top.
/// Every child has "AXPosition" and "AXSize". Its children, in order:
///   [0] the title label: "AXStaticText", no actions, no children; the
///       window's "AXTitleUIElement"
///   [1] [2] [3] the close, minimise and zoom buttons at the left of the band
///   [4] a backdrop "AXGroup" that encloses the band
///   [5] the "AXToolbar" (the band), whose children are:
///       [0] a "AXButton" (back)
///       [1] a layout wrapper: an "AXGroup" without actions and with plain
///           attributes, holding two "AXButton"s with padding around them
///       [2] a search "AXGroup" whose "AXFocused" is settable, holding a "AXTextField"
struct ToolbarWindowLayout {
    static constexpr std::size_t titleLabel = 0;
    static constexpr std::size_t backdrop = 4;
    static constexpr std::size_t toolbar = 5;
    static constexpr std::size_t backButton = 0;
    static constexpr std::size_t wrapper = 1;
    static constexpr std::size_t search = 2;
};
WindowState toolbarWindow(const ToolbarWindowSetup& setup);

/// An element with a role and a frame ("AXPosition", "AXSize").
ElementState elementWithFrame(std::string role, const Rect& frame);

}  // namespace kestrune::sim
