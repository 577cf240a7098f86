/*
 * Keeps, for each application, a map from element id to node, so that a pid and an id are enough
 * to reach a window's live state. table() makes an application's map on first use and gives its
 * windows ids; elementOf() adds a window met later, and addWindow() turns its scenario tree into
 * nodes. find() goes back from an id to the node and its window, through remembered positions that
 * are compared before use. Retiring a window drops its nodes, while retiring an app drops its
 * table but keeps the next free id, so that old ids lead nowhere.
 */
#include "Sim/Accessibility/ElementTable.hpp"

#include "Sim/Accessibility/ElementReferences.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

namespace kestrune::sim {

namespace {

// addWindow() appends the buttons it makes in this order, behind the children the scenario gives.
constexpr std::array<std::string_view, 4> buttonSubroles{"AXCloseButton", "AXMinimizeButton", "AXZoomButton",
                                                         "AXFullScreenButton"};

bool isButton(const ElementState& element) {
    return std::find(buttonSubroles.begin(), buttonSubroles.end(), element.subrole) != buttonSubroles.end();
}

// Copies the data, because `element` may be a local of addWindow(), as it is for a title-bar
// button. The children and the element attributes stay empty until addWindow() has ids to put
// there.
AXNode childNode(WindowNumber window, const ElementState& element) {
    AXNode node;
    node.kind = AXNode::Kind::child;
    node.window = window;
    node.role = element.role;
    node.subrole = element.subrole;
    node.title = element.title;
    node.attributes = element.attributes;
    node.settable = element.settable;
    node.actions = element.actions;
    return node;
}

}  // namespace

AppState* ElementTable::app(WorldState& state, Pid pid) {
    for (auto& app : state.apps)
        if (app.pid == pid) return &app;
    return nullptr;
}

WindowState* ElementTable::window(WorldState& state, Pid pid, WindowNumber number) {
    // A remembered place can be stale after applications or windows come, go or change order, so
    // bounds, pid and number are all compared before it is used.
    if (auto it = windowIndex_.find(number); it != windowIndex_.end()) {
        auto [a, w] = it->second;
        if (a < state.apps.size() && state.apps[a].pid == pid && w < state.apps[a].windows.size() &&
            state.apps[a].windows[w].id == number)
            return &state.apps[a].windows[w];
    }
    // Rebuilt whole on a miss, which also drops the places of windows that have gone. The loops
    // run on after a match so that the next look-ups find their windows indexed. A number that
    // belongs to another pid gives null.
    windowIndex_.clear();
    WindowState* found = nullptr;
    for (std::size_t a = 0; a < state.apps.size(); ++a) {
        for (std::size_t w = 0; w < state.apps[a].windows.size(); ++w) {
            const WindowState& each = state.apps[a].windows[w];
            windowIndex_[each.id] = {a, w};
            if (state.apps[a].pid == pid && each.id == number) found = &state.apps[a].windows[w];
        }
    }
    return found;
}

AXAppTable& ElementTable::table(WorldState&, AppState& app) {
    // Every element call asks for its application's table: the last is kept.
    if (lastTable_ && lastTablePid_ == app.pid) return *lastTable_;
    auto [it, made] = tables_.try_emplace(app.pid);
    // The pointer stays good while tables are added for other pids, since std::map does not move
    // its entries; retireApp() clears it.
    lastTablePid_ = app.pid;
    lastTable_ = &it->second;
    AXAppTable& table = it->second;
    if (!made) return table;
    // The application element is node 0, made here and not by addWindow(), and nextId starts at 1
    // so that no window or child takes its id.
    table.nodes[0].kind = AXNode::Kind::application;
    if (auto retired = retiredIds_.find(app.pid); retired != retiredIds_.end())
        table.firstId = table.nextId = retired->second;
    if (auto eui = app.behaviour.find("enhancedUserInterface"); eui != app.behaviour.end())
        table.enhancedUserInterface = eui->second.boolValue().value_or(false);
    // Ids the scenario gives windows are kept; the others come after the largest of them.
    for (const auto& window : app.windows) table.nextId = std::max(table.nextId, window.element + 1);
    // A second pass, after nextId has passed the scenario's ids. With windows whose `element` is 0
    // and 5, nextId is 6 first, so the unnamed window gets 6. In one pass it would take 1, and its
    // children could use up 5.
    for (const auto& window : app.windows) elementOf(table, window);
    return table;
}

std::uint64_t ElementTable::elementOf(AXAppTable& table, const WindowState& window) {
    if (auto it = table.windowElements.find(window.id); it != table.windowElements.end()) return it->second;
    std::uint64_t id = window.element;
    // A scenario id is used only when it is set, is not left from an earlier app with this pid,
    // and is not taken by another node.
    if (id == 0 || id < table.firstId || table.nodes.count(id)) id = table.nextId;
    // Raised before addWindow(), which takes the children's ids from nextId: a window with id 9
    // leads to children from 10 on.
    table.nextId = std::max(table.nextId, id + 1);
    addWindow(table, window, id);
    return id;
}

void ElementTable::addWindow(AXAppTable& table, const WindowState& window, std::uint64_t id) {
    table.windowElements[window.id] = id;
    AXNode& node = table.nodes[id];
    node.kind = AXNode::Kind::window;
    node.window = window.id;

    // Breadth first with an explicit queue: a tree of any depth costs no stack.
    struct Pending {
        std::uint64_t parent;
        const ElementState* element;
    };
    std::vector<Pending> queue;
    for (const auto& child : window.children) queue.push_back({id, &child});
    bool scenarioButtons = false;
    std::unordered_map<const ElementState*, std::uint64_t> ids;
    // Entries and attributes that name an element by path, resolved once every element has its id.
    struct Reference {
        std::uint64_t node;
        std::size_t slot;
        const std::vector<std::size_t>* path;
    };
    std::vector<Reference> references;
    // Walked by index because the queue grows, and may move its storage, during the loop. A window
    // with id 1 and children A and B, where A holds C, gives A 2, B 3 and C 4.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        std::vector<std::uint64_t>& siblings = table.nodes[queue[i].parent].children;
        if (queue[i].element->reference) {
            // The 0 holds the reference's place among its siblings, so the order of the scenario
            // is kept until the target's id is known.
            references.push_back({queue[i].parent, siblings.size(), &*queue[i].element->reference});
            siblings.push_back(0);
            continue;
        }
        const std::uint64_t childId = table.nextId++;
        siblings.push_back(childId);
        table.nodes[childId] = childNode(window.id, *queue[i].element);
        ids[queue[i].element] = childId;
        // Only buttons directly under the window count as its title bar; one nested deeper does
        // not stop the made ones.
        if (queue[i].parent == id && isButton(*queue[i].element)) scenarioButtons = true;
        for (const auto& grandchild : queue[i].element->children) queue.push_back({childId, &grandchild});
    }
    // An empty path leads to the window itself, which has no entry in `ids` and so answers with
    // `id`.
    const auto idAt = [&](const std::vector<std::size_t>& path) -> std::optional<std::uint64_t> {
        auto found = elementAt(window.children, path);
        if (!found) return std::nullopt;
        return found->element ? ids.at(found->element) : id;
    };
    // All slots are filled before any 0 is erased, because an erase shifts the later slots of the
    // same list.
    for (const Reference& reference : references)
        if (auto target = idAt(*reference.path)) table.nodes[reference.node].children[reference.slot] = *target;
    // A path to nothing (a window built in code) lists nothing; 0 is never a child.
    for (const Reference& reference : references) std::erase(table.nodes[reference.node].children, 0);
    // The path's JSON also stays among the plain attributes, so a reader must look in
    // elementAttributes first. A path that leads nowhere adds no entry.
    const auto resolveAttributes = [&](std::uint64_t node, const std::map<std::string, JSONValue>& attributes) {
        for (const auto& [name, value] : attributes)
            if (auto path = childPath(value))
                if (auto target = idAt(*path)) table.nodes[node].elementAttributes[name] = *target;
    };
    resolveAttributes(id, window.attributes);
    for (const auto& [element, elementId] : ids) resolveAttributes(elementId, element->attributes);
    // A standard window has the four title-bar buttons unless the scenario names its own.
    if (scenarioButtons || window.subrole != "AXStandardWindow") return;
    // A window is fixed only when both limits exist and are equal; its zoom button is then made
    // disabled.
    const bool resizable = !(window.min && window.max && *window.min == *window.max);
    for (auto subrole : buttonSubroles) {
        ElementState button;
        button.role = "AXButton";
        button.subrole = std::string(subrole);
        button.attributes["AXEnabled"] = JSONValue(subrole == "AXZoomButton" ? resizable : true);
        const std::uint64_t buttonId = table.nextId++;
        table.nodes[buttonId] = childNode(window.id, button);
        table.nodes[id].children.push_back(buttonId);
    }
}

void ElementTable::retireWindow(Pid pid, WindowNumber number) {
    auto it = tables_.find(pid);
    if (it == tables_.end()) return;
    AXAppTable& table = it->second;
    // Both the number's entry and the nodes go, but nextId stays, so the window's next elements
    // get higher ids than the dropped ones.
    table.windowElements.erase(number);
    std::erase_if(table.nodes, [&](const auto& entry) {
        return entry.second.kind != AXNode::Kind::application && entry.second.window == number;
    });
}

void ElementTable::retireApp(Pid pid) {
    auto it = tables_.find(pid);
    // An app whose table was never made gives 1 here, and an earlier retirement may hold more:
    // with 12 kept from before, the result is 12.
    std::uint64_t next = it == tables_.end() ? 1 : it->second.nextId;
    if (auto retired = retiredIds_.find(pid); retired != retiredIds_.end()) next = std::max(next, retired->second);
    retiredIds_[pid] = next;
    if (it != tables_.end()) tables_.erase(it);
    // The pointer may lead into the erased table. Clearing it for another pid costs only one
    // look-up.
    lastTable_ = nullptr;
}

ElementTable::Found ElementTable::find(WorldState& state, AppState& app, std::uint64_t id) {
    AXAppTable& table = this->table(state, app);
    auto it = table.nodes.find(id);
    if (it == table.nodes.end()) {
        // A window the table has not met yet may carry this id from the scenario.
        for (const auto& window : app.windows) elementOf(table, window);
        it = table.nodes.find(id);
        if (it == table.nodes.end()) return {};
    }
    AXNode& node = it->second;
    if (node.kind == AXNode::Kind::application) return {&node, nullptr};
    // Every call on an element comes here: the window's place is tried first.
    // A live window's number is in one application only, so this is the one
    // the look-up would find.
    if (node.windowSlot < app.windows.size() && app.windows[node.windowSlot].id == node.window)
        return {&node, &app.windows[node.windowSlot]};
    // The slot missed, so the number is looked up across the World. Nodes can outlast their
    // window, in which case there is no owner and the element counts as gone.
    WindowState* owner = window(state, app.pid, node.window);
    if (!owner) return {};
    // Kept only when it lies among this application's windows (compared in the total order of pointers).
    const std::less<const WindowState*> before;
    const WindowState* first = app.windows.data();
    if (!before(owner, first) && before(owner, first + app.windows.size()))
        node.windowSlot = static_cast<std::size_t>(owner - first);
    return {&node, owner};
}

}  // namespace kestrune::sim
