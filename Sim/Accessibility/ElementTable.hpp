#pragma once

// The Accessibility elements of each application: the application element
// (id 0), one element per window and one per child (scenario children and
// the window buttons). Ids are per pid and never reused, so an element of a
// closed window stays dead. Windows are read from the World's state by
// number; a window first gets its element when something looks for it.
//
// Children are flattened here without recursion, however deep the
// scenario's tree is. A children entry or an attribute that names another
// element of the window by its path (ElementReferences) holds that element's
// id, so the children may share nodes or form cycles.

#include "KestruneRules/JSON/JSONValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Sim/World/WorldState.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrune::sim {

struct AXNode {
    enum class Kind { application, window, child };
    Kind kind = Kind::application;
    /// The window this element is or belongs to (window and child).
    WindowNumber window = 0;
    /// Where find() last met that window among its application's, checked on use.
    std::size_t windowSlot = SIZE_MAX;
    // A child's own data, copied from the scenario or made for a button.
    std::string role;
    std::string subrole;
    std::optional<std::string> title;
    std::map<std::string, JSONValue> attributes;
    std::map<std::string, bool> settable;
    std::vector<std::uint64_t> children;
    /// The scenario's action names, when it gives them.
    std::optional<std::vector<std::string>> actions;
    /// Attributes that hold another element of the window (by its id).
    std::map<std::string, std::uint64_t> elementAttributes;
};

struct AXAppTable {
    std::uint64_t nextId = 1;
    /// Ids below this belonged to an app that had the pid before; none is given again.
    std::uint64_t firstId = 1;
    // Looked up by id only, never walked in order.
    std::unordered_map<std::uint64_t, AXNode> nodes;
    std::map<WindowNumber, std::uint64_t> windowElements;
    /// "AXEnhancedUserInterface" and "AXManualAccessibility" of the application.
    bool enhancedUserInterface = false;
    bool manualAccessibility = false;
};

class ElementTable {
public:
    ElementTable() = default;
    // It keeps a pointer into itself.
    ElementTable(const ElementTable&) = delete;
    ElementTable& operator=(const ElementTable&) = delete;

    /// The running application with this pid, or null.
    AppState* app(WorldState& state, Pid pid);
    /// The window of `pid` with this number, or null.
    WindowState* window(WorldState& state, Pid pid, WindowNumber number);

    /// The table of a running application (made on first use).
    AXAppTable& table(WorldState& state, AppState& app);
    /// The element id of a window, made when it has none yet.
    std::uint64_t elementOf(AXAppTable& table, const WindowState& window);
    /// An element's node, with the window it is or belongs to (none for the application element).
    struct Found {
        const AXNode* node = nullptr;
        WindowState* window = nullptr;
    };
    /// The element with this id; no node when it was never issued or its window is gone.
    Found find(WorldState& state, AppState& app, std::uint64_t id);

    /// The window's elements go stale: its element and children are dropped,
    /// and it gets new ones when next looked for (give the window's state no
    /// `element` of its own, or it is used again).
    void retireWindow(Pid pid, WindowNumber number);
    /// The app with this pid is gone for good and another may take the pid:
    /// its table goes, and the next app's ids start past every id it had.
    void retireApp(Pid pid);

    /// A new object number for an element handed out.
    std::uint64_t nextInstance() { return nextInstance_++; }

private:
    void addWindow(AXAppTable& table, const WindowState& window, std::uint64_t id);

    std::map<Pid, AXAppTable> tables_;
    // The table table() gave last, until its application is retired.
    Pid lastTablePid_ = 0;
    AXAppTable* lastTable_ = nullptr;
    /// For each pid an app gave up: the first id its successor may use.
    std::map<Pid, std::uint64_t> retiredIds_;
    // Where each window was last found: (app index, window index), checked on use.
    std::unordered_map<WindowNumber, std::pair<std::size_t, std::size_t>> windowIndex_;
    std::uint64_t nextInstance_ = 1;
};

}  // namespace kestrune::sim
