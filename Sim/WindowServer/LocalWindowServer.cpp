/*
 * Answers a simulated process's window server calls from the World's state, letting faults
 * replace, refuse or fail an answer. A process first gets its Cid from mainConnectionID; calls
 * that take a Cid compare it through ownConnection and answer null, 0 or invalidConnection on a
 * mismatch, changing nothing. List queries gather a PlistArray and end in listAnswer, while status
 * setters take their answer from faultStatus before touching the World. A PlatformCall spans the
 * work, and finishing it records the result, so early returns must finish it too.
 */
#include "Sim/WindowServer/LocalWindowServer.hpp"

#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/WindowServer/ManagedDisplaySpaces.hpp"
#include "Sim/WindowServer/SimulatedLoader.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace kestrune::sim {

namespace {

// Mask bits of the Space queries: the current Spaces, the others.
constexpr std::uint32_t currentSpacesBit = 1;
constexpr std::uint32_t otherSpacesBit = 2;
// The window query's option bit for every member, minimised or hidden ones too.
constexpr std::uint32_t everyMemberBit = 4;

// Gives numbers for the journal separated by spaces, such as "[3 5]", and "[]" for an empty list.
std::string numbersText(std::span<const WindowNumber> numbers) {
    std::string out = "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i) out += ' ';
        out += std::to_string(numbers[i]);
    }
    return out + "]";
}

std::string statusText(WSStatus status) { return std::to_string(status); }

// With mask 1 a current Space passes and another does not, with mask 2 the reverse, with mask 3
// both pass and with mask 0 neither.
bool maskTakes(std::uint32_t mask, bool current) { return mask & (current ? currentSpacesBit : otherSpacesBit); }

// The status a setter answers when a fault hits it, if one does.
std::optional<WSStatus> faultStatus(const PlatformCall& call) {
    // An error fault comes first and gives its own code as the status.
    if (call.hit(FaultEffectKind::error)) return call.effect()->code;
    // A refusal that is not reported answers success, so the status alone does not show whether a
    // change was made. Setters that must leave the World as it was therefore also test
    // call.effect().
    if (call.hit(FaultEffectKind::refuse)) return call.effect()->reported ? wsStatus::failure : wsStatus::success;
    return std::nullopt;
}

}  // namespace

// The client's lane is remembered at construction, because self() later uses it to tell this
// process from another one with the same pid.
LocalWindowServer::LocalWindowServer(World& world, const ClientSetup& setup)
    : world_(world), caller_{setup.pid, setup.bundle}, lane_(world.client(setup.pid).lane) {}

// Looks the client up anew at each call instead of keeping a pointer, so a process that has ended
// gives null. The lane must match too: a running client with this pid but on another lane is not
// this one.
World::Client* LocalWindowServer::self() {
    World::Client* client = world_.runningClient(caller_.pid);
    return client && client->lane == lane_ ? client : nullptr;
}

// False also when the process no longer runs, so after its end even its former Cid is refused.
// Once this returns true, self() is not null, which the setters below rely on when they
// dereference it.
bool LocalWindowServer::ownConnection(Cid cid) {
    const World::Client* client = self();
    return client && client->connection.cid == cid;
}

// Finds application windows first and panels second, so properties, brightness and moves treat
// both alike. The pointer leads into the World's own state, so writing through it changes the
// World; null means that neither kind has this number.
WindowState* LocalWindowServer::windowState(WindowNumber number) {
    if (World::WindowRef ref = world_.window(number); ref.window) return ref.window;
    if (PanelState* panel = world_.panel(number)) return &panel->window;
    return nullptr;
}

std::vector<SpaceId> LocalWindowServer::spacesOf(const World::WindowRef& ref) const {
    // A reference without an application stands for a panel, and its number must be in the panels
    // map, since at() throws otherwise.
    if (!ref.app) {
        const PanelState& panel = world_.state().panels.at(ref.window->id);
        // A panel that joins all Spaces is on each display's Desktops whatever its own list says;
        // containers are not added.
        if (panel.joinsAllSpaces) {
            std::vector<SpaceId> every;
            for (const auto& display : world_.state().displays)
                for (const auto& desktop : display.desktops) every.push_back(desktop.id);
            return every;
        }
    }
    return ref.window->spaces;
}

// Last step of the list queries: a value, null or notArray fault replaces the gathered list, in
// that order, and otherwise the list itself is the answer. Pass arguments only when the
// PlatformCall was made without them, as copySpaces does; the other callers gave theirs at
// construction.
std::optional<PlistValue> LocalWindowServer::listAnswer(PlatformCall& call, PlistArray list,
                                                       std::initializer_list<JournalView> arguments) const {
    const auto finish = [&](const std::string& result) {
        if (arguments.size() != 0) call.finish(arguments, result);
        else call.finish(result);
    };
    // A list as the fault gives it, for the calls whose faults may give one.
    if (call.hit(FaultEffectKind::value)) {
        finish(plistText(*call.effect()->value));
        return call.effect()->value;
    }
    if (call.hit(FaultEffectKind::null)) {
        finish("null");
        return std::nullopt;
    }
    if (call.hit(FaultEffectKind::notArray)) {
        finish("not an array");
        // An empty dictionary serves as the answer that is present but not an array, so a caller's
        // type check is put to work.
        return PlistValue(PlistDictionary{});
    }
    // The text of a long list costs time, so it is built only when the journal will take it.
    if (call.journalled()) {
        std::string text = "[";
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i) text += ' ';
            text += plistText(list[i]);
        }
        finish(text + "]");
    }
    return PlistValue(std::move(list));
}

// --- The loader.

std::optional<Library> LocalWindowServer::openLibrary(std::string_view path) {
    PlatformCall call(world_, caller_, "ws.openLibrary", {{"path", std::string(path)}}, {quotedText(path)});
    std::optional<Library> answer;
    // A missing fault and a path that the World's symbols do not open look the same to the caller:
    // no handle, and nothing is remembered.
    if (!call.hit(FaultEffectKind::missing) && libraryOpens(world_.state().symbols, path)) {
        // Opening a library twice gives the same handle.
        for (const auto& [handle, opened] : libraries_)
            if (opened == path) answer = Library{handle};
        if (!answer) {
            // Handles count up from 1 in order of first opening. This needs entries to stay in
            // libraries_: with handles 1, 2 and 3, erasing 1 would leave a size of 2 and hand out
            // 3 a second time.
            const auto handle = static_cast<std::uint32_t>(libraries_.size() + 1);
            libraries_.emplace(handle, std::string(path));
            answer = Library{handle};
        }
    }
    call.finish(answer ? "handle " + std::to_string(answer->handle) : std::string("null"));
    return answer;
}

// Resolves a name against the World's symbols, within the path behind the handle or, for
// Library::process(), with no path at all. The Symbol found carries the library and the name, not
// an address.
std::optional<Symbol> LocalWindowServer::lookup(Library library, std::string_view name) {
    std::optional<std::string_view> path;
    auto opened = libraries_.find(library.handle);
    if (library != Library::process() && opened != libraries_.end()) path = opened->second;
    // The journal and the faults see the library's path, "default" for the process itself, or "?"
    // for a handle that was not opened here.
    const std::string libraryText = library == Library::process() ? "default" : path ? std::string(*path) : "?";
    PlatformCall call(world_, caller_, "ws.lookup", {{"library", libraryText}, {"name", std::string(name)}},
                      {quotedText(libraryText), quotedText(name)});
    std::optional<Symbol> answer;
    // A handle this process never opened finds nothing.
    const bool known = library == Library::process() || path;
    if (known && !call.hit(FaultEffectKind::missing) && symbolResolves(world_.state().symbols, path, name))
        answer = Symbol{library, std::string(name)};
    call.finish(answer ? "found" : "null");
    return answer;
}

// --- Connection and queries.

Cid LocalWindowServer::mainConnectionID() {
    // With nobody observing, the answer is given without making a PlatformCall, which keeps this
    // call cheap. Both ways must give the same Cid, or 0 when the client is not running.
    if (PlatformCall::unobserved(world_)) {
        const World::Client* client = self();
        return client ? client->connection.cid : 0;
    }
    PlatformCall call(world_, caller_, "ws.mainConnectionID", noFields);
    const World::Client* client = self();
    Cid answer = client ? client->connection.cid : 0;
    // A fault value that does not read as an integer becomes 0, the same answer as for no
    // connection.
    if (call.hit(FaultEffectKind::value)) answer = static_cast<Cid>(call.effect()->value->integerReading().value_or(0));
    if (call.journalled()) call.finish({}, std::to_string(answer));
    return answer;
}

// A foreign connection is turned away before faults are looked at, so a fault cannot give it a
// list. The value fault is handled here and null and notArray in listAnswer, so the list is built
// only when it will be used.
std::optional<PlistValue> LocalWindowServer::copyManagedDisplaySpaces(Cid cid) {
    PlatformCall call(world_, caller_, "ws.copyManagedDisplaySpaces", {}, {std::to_string(cid)});
    if (!ownConnection(cid)) {
        call.finish("null");
        return std::nullopt;
    }
    if (call.hit(FaultEffectKind::value)) {
        call.finish(plistText(*call.effect()->value));
        return call.effect()->value;
    }
    // The empty list is only a placeholder, as listAnswer returns on either of these faults before
    // reading it.
    if (call.hit(FaultEffectKind::null) || call.hit(FaultEffectKind::notArray)) return listAnswer(call, {});
    PlistArray list = managedSpaces_.answer(world_, caller_, call);
    // The journal gets a summary such as "2 displays, 5 Spaces" instead of the whole nested list.
    // Entries must be dictionaries; one without a "Spaces" array adds 0 to the count.
    if (call.journalled()) {
        std::size_t spaces = 0;
        for (const auto& entry : list)
            if (auto found = entry.asDictionary()->find("Spaces"); found != entry.asDictionary()->end())
                spaces += found->second.asArray() ? found->second.asArray()->size() : 0;
        call.finish(std::to_string(list.size()) + " displays, " + std::to_string(spaces) + " Spaces");
    }
    return PlistValue(std::move(list));
}

// While displays share their Spaces, "Main" and every display's UUID name the one list (choice).
SpaceId LocalWindowServer::managedDisplayGetCurrentSpace(Cid cid, std::string_view displayIdentifier) {
    PlatformCall call(world_, caller_, "ws.managedDisplayGetCurrentSpace",
                      [&] { return FaultSubject{{"display", std::string(displayIdentifier)}}; });
    // Stays 0 for a foreign connection or an identifier that names no display.
    SpaceId answer = 0;
    const WorldState& state = world_.state();
    if (ownConnection(cid)) {
        if (call.hit(FaultEffectKind::value)) {
            answer = call.effect()->value->unsignedReading().value_or(0);
        } else if (!state.separateSpaces) {
            const bool named = displayIdentifier == "Main" ||
                               std::any_of(state.displays.begin(), state.displays.end(),
                                           [&](const DisplayState& d) { return d.uuid == displayIdentifier; });
            // With shared Spaces the first display's current Space speaks for the others,
            // whichever display was named.
            if (named && !state.displays.empty()) answer = state.displays.front().current;
        } else {
            // With separate Spaces only a UUID is matched, so "Main" has no special meaning here.
            for (const auto& display : state.displays)
                if (display.uuid == displayIdentifier) answer = display.current;
        }
    }
    if (call.journalled()) call.finish({std::to_string(cid), quotedText(displayIdentifier)}, std::to_string(answer));
    return answer;
}

std::optional<PlistValue> LocalWindowServer::copySpacesForWindows(Cid cid, std::uint32_t mask,
                                                                  std::span<const WindowNumber> windows) {
    PlatformCall call(world_, caller_, "ws.copySpacesForWindows", {},
                      {std::to_string(cid), std::to_string(mask), numbersText(windows)});
    if (!ownConnection(cid)) {
        call.finish("null");
        return std::nullopt;
    }
    PlistArray list;
    // Each Space is listed once, where it first turns up. With mask 3, a window on Spaces 3 and 4
    // followed by one on 4 and 5 gives 3, 4, 5.
    std::set<SpaceId> seen;
    for (WindowNumber number : windows) {
        World::WindowRef ref = world_.window(number);
        if (!ref.window) {
            PanelState* panel = world_.panel(number);
            // An unknown number is passed over and does not spoil the answer for the other
            // windows.
            if (!panel) continue;
            // The application stays null in the reference, which is how spacesOf knows to treat it
            // as a panel.
            ref.window = &panel->window;
        }
        for (SpaceId space : spacesOf(ref))
            if (maskTakes(mask, world_.isCurrentSpace(space)) && seen.insert(space).second) list.emplace_back(space);
    }
    return listAnswer(call, std::move(list));
}

// Owner 0 takes every window, another connection only its own windows;
// without option bit 4 only windows that can show (not minimised, of an
// application that is not hidden, or a panel ordered in) count (choice); an
// application unhidden through Accessibility is listed again only after its
// `unhideLag`.
std::optional<PlistValue> LocalWindowServer::copyWindowsWithOptionsAndTags(Cid cid, Cid owner,
                                                                           std::span<const SpaceId> spaces,
                                                                           std::uint32_t options, std::uint64_t&,
                                                                           std::uint64_t&) {
    std::string named = "[";
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        if (i) named += ' ';
        named += std::to_string(spaces[i]);
    }
    PlatformCall call(world_, caller_, "ws.copyWindowsWithOptionsAndTags", {{"options", std::to_string(options)}},
                      {std::to_string(cid), std::to_string(owner), named + "]", std::to_string(options)});
    if (!ownConnection(cid)) {
        call.finish("null");
        return std::nullopt;
    }
    std::optional<Pid> ownerPid;
    if (owner != 0) {
        const World::Client* client = world_.clientWithConnection(owner);
        // An owner that matches no connection becomes pid -1 and not an absent pid, since an
        // absent one would lift the filter and list every window.
        ownerPid = client ? client->setup.pid : -1;
    }
    PlistArray list;
    // The members are few: only they are put in order.
    const auto shown = [&](const World::WindowRef& ref) {
        const PanelState* panel = ref.app ? nullptr : world_.panel(ref.window->id);
        // Only panels are matched to an owner, so naming one leaves out application windows. This
        // test comes before the option bit, so asking for every member does not widen the list to
        // other owners.
        if (ownerPid && (!panel || panel->owner != *ownerPid)) return false;
        if (options & everyMemberBit) return true;
        return panel ? panel->visible
                     : !ref.window->minimized && !ref.app->hidden && world_.now() >= ref.app->listedAgainAt;
    };
    // The World applies the filter and the front to back order, and the list keeps that order.
    for (const World::WindowRef& ref : world_.windowsOnSpacesFrontToBack(spaces, shown))
        list.emplace_back(std::int64_t{ref.window->id});
    return listAnswer(call, std::move(list));
}

// A Space the World does not know has type 0 (choice); a container has the
// knob's type.
std::int32_t LocalWindowServer::spaceGetType(Cid cid, SpaceId space) {
    PlatformCall call(world_, caller_, "ws.spaceGetType",
                      [&] { return FaultSubject{{"space", std::to_string(space)}}; });
    std::int32_t answer = 0;
    if (ownConnection(cid)) {
        if (call.hit(FaultEffectKind::value)) {
            // Used only for the caller's own connection; a value that is not an integer reads as
            // 0, like an unknown Space.
            answer = static_cast<std::int32_t>(call.effect()->value->integerReading().value_or(0));
        } else if (World::SpaceRef ref = world_.space(space); ref.desktop) {
            answer = rawSpaceType(*ref.desktop);
        } else if (world_.state().containers.count(space)) {
            answer = world_.knobs().containerSpaceType;
        }
    }
    if (call.journalled()) call.finish({std::to_string(cid), std::to_string(space)}, std::to_string(answer));
    return answer;
}

// Lists Desktops display by display, then containers. A Desktop is current when its own display
// shows it, so with two displays mask 1 gives two Spaces, one for each, and mask 2 gives the
// remaining Desktops and the containers.
std::optional<PlistValue> LocalWindowServer::copySpaces(Cid cid, std::uint32_t mask) {
    // Made at every look of the sends: the arguments are made only for a journal that is on.
    PlatformCall call(world_, caller_, "ws.copySpaces", noFields);
    if (!ownConnection(cid)) {
        if (call.journalled()) call.finish({std::to_string(cid), std::to_string(mask)}, "null");
        return std::nullopt;
    }
    PlistArray list;
    for (const auto& display : world_.state().displays)
        for (const auto& desktop : display.desktops)
            if (maskTakes(mask, desktop.id == display.current)) list.emplace_back(desktop.id);
    // Containers programs made are never current.
    if (maskTakes(mask, false))
        for (const auto& [id, container] : world_.state().containers) list.emplace_back(id);
    // Without a journal the argument strings are not made; with one they go in here, because the
    // call was constructed with none.
    if (!call.journalled()) return listAnswer(call, std::move(list));
    return listAnswer(call, std::move(list), {std::to_string(cid), std::to_string(mask)});
}

// A Desktop's name is its UUID; one without a UUID has none (choice). A
// container's is the name it was given.
std::optional<std::string> LocalWindowServer::spaceCopyName(Cid cid, SpaceId space) {
    PlatformCall call(world_, caller_, "ws.spaceCopyName", {{"space", std::to_string(space)}},
                      {std::to_string(cid), std::to_string(space)});
    std::optional<std::string> answer;
    if (ownConnection(cid) && !call.hit(FaultEffectKind::null)) {
        if (call.hit(FaultEffectKind::value)) {
            // The fault's value must be a string, as it is dereferenced unchecked.
            answer = *call.effect()->value->asString();
        } else if (World::SpaceRef ref = world_.space(space); ref.desktop && !ref.desktop->uuid.empty()) {
            answer = ref.desktop->uuid;
        } else if (const ContainerState* container = world_.container(space)) {
            answer = container->name;
        }
    }
    call.finish(answer ? quotedText(*answer) : std::string("null"));
    return answer;
}

std::int32_t LocalWindowServer::getSpaceManagementMode(Cid cid) {
    PlatformCall call(world_, caller_, "ws.getSpaceManagementMode", {}, {std::to_string(cid)});
    std::int32_t answer = 0;
    if (ownConnection(cid)) {
        // 1 means that displays have separate Spaces and 0 that they share them. A foreign
        // connection also reads 0, so the answer alone does not tell these two apart.
        answer = world_.state().separateSpaces ? 1 : 0;
        if (call.hit(FaultEffectKind::value))
            answer = static_cast<std::int32_t>(call.effect()->value->integerReading().value_or(0));
    }
    call.finish(std::to_string(answer));
    return answer;
}

// --- Update holds.

WSStatus LocalWindowServer::disableUpdate(Cid cid) {
    PlatformCall call(world_, caller_, "ws.disableUpdate", {}, {std::to_string(cid)});
    WSStatus answer = wsStatus::invalidConnection;
    if (ownConnection(cid)) {
        answer = faultStatus(call).value_or(wsStatus::success);
        // ownConnection has just found the client, so self() is not null. An error fault leaves
        // the World's update hold as it was.
        if (!call.hit(FaultEffectKind::error)) world_.disableUpdate(*self());
    }
    call.finish(statusText(answer));
    return answer;
}

WSStatus LocalWindowServer::reenableUpdate(Cid cid) {
    PlatformCall call(world_, caller_, "ws.reenableUpdate", {}, {std::to_string(cid)});
    WSStatus answer = wsStatus::invalidConnection;
    if (ownConnection(cid)) {
        answer = faultStatus(call).value_or(wsStatus::success);
        // The counterpart of disableUpdate, under the same connection check and with the same
        // treatment of an error fault.
        if (!call.hit(FaultEffectKind::error)) world_.reenableUpdate(*self());
    }
    call.finish(statusText(answer));
    return answer;
}

// --- Notifications.

WSStatus LocalWindowServer::registerProc(PlatformCall& call, NotifyProc proc, std::uint32_t code) {
    WSStatus answer = wsStatus::success;
    // Faults are looked at before the procedure, so an unreported refusal answers success although
    // nothing was registered.
    if (auto status = faultStatus(call)) {
        answer = *status;
    } else if (!proc) {
        answer = wsStatus::illegalArgument;
    } else if (World::Client* client = self()) {
        World::Connection& connection = client->connection;
        // The delivery lane is made at the first registration and reused by later ones, so one
        // connection's procedures share a lane.
        if (!connection.deliveryLane)
            connection.deliveryLane = world_.scheduler().addLane("ws " + std::to_string(caller_.pid));
        // Entries are appended without a search for duplicates: registering the same procedure
        // twice for a code leaves two entries.
        connection.procs.emplace_back(code, std::move(proc));
    }
    call.finish(statusText(answer));
    return answer;
}

WSStatus LocalWindowServer::registerNotifyProc(NotifyProc proc, std::uint32_t code) {
    PlatformCall call(world_, caller_, "ws.registerNotifyProc", {{"code", std::to_string(code)}},
                      {std::to_string(code)});
    return registerProc(call, std::move(proc), code);
}

WSStatus LocalWindowServer::registerConnectionNotifyProc(Cid cid, NotifyProc proc, std::uint32_t code) {
    PlatformCall call(world_, caller_, "ws.registerConnectionNotifyProc", {{"code", std::to_string(code)}},
                      {std::to_string(cid), std::to_string(code)});
    if (!ownConnection(cid)) {
        // registerProc is not reached on this path, so the call has to be finished here.
        call.finish(statusText(wsStatus::invalidConnection));
        return wsStatus::invalidConnection;
    }
    return registerProc(call, std::move(proc), code);
}

// The given windows replace the connection's former set and are not added to it: asking for 3 and
// 4, then for 5, leaves only 5, and an empty list clears the set. Repeated numbers collapse into
// one.
WSStatus LocalWindowServer::requestNotificationsForWindows(Cid cid, std::span<const WindowNumber> windows) {
    PlatformCall call(world_, caller_, "ws.requestNotificationsForWindows", {},
                      {std::to_string(cid), numbersText(windows)});
    WSStatus answer = wsStatus::invalidConnection;
    if (ownConnection(cid)) {
        answer = faultStatus(call).value_or(wsStatus::success);
        if (!call.hit(FaultEffectKind::error))
            self()->connection.moveSet = std::set<WindowNumber>(windows.begin(), windows.end());
    }
    call.finish(statusText(answer));
    return answer;
}

// --- Properties, brightness, moves.

WSStatus LocalWindowServer::setConnectionProperty(Cid cid, Cid target, std::string_view key, const PlistValue& value) {
    PlatformCall call(world_, caller_, "ws.setConnectionProperty", {{"key", std::string(key)}},
                      {std::to_string(cid), std::to_string(target), quotedText(key), plistText(value)});
    WSStatus answer = wsStatus::invalidConnection;
    // Only the first Cid has to be the caller's own; the target may be another process's
    // connection as long as the World knows it. If either fails, the answer is invalidConnection.
    World::Client* targetClient = world_.clientWithConnection(target);
    if (ownConnection(cid) && targetClient) {
        answer = faultStatus(call).value_or(wsStatus::success);
        // Testing for an effect, and not for the status, keeps an unreported refusal from storing
        // the value.
        if (!call.effect()) targetClient->connection.properties[std::string(key)] = value;
    }
    call.finish(statusText(answer));
    return answer;
}

WSStatus LocalWindowServer::setWindowProperty(Cid cid, WindowNumber window, std::string_view key,
                                              const PlistValue& value) {
    PlatformCall call(world_, caller_, "ws.setWindowProperty",
                      {{"window", std::to_string(window)}, {"key", std::string(key)}},
                      {std::to_string(cid), std::to_string(window), quotedText(key), plistText(value)});
    WSStatus answer = wsStatus::invalidConnection;
    if (ownConnection(cid)) {
        // An unknown window is an illegalArgument whatever the fault says, and a property is kept
        // only for a window or panel that exists now.
        answer = windowState(window) ? faultStatus(call).value_or(wsStatus::success) : wsStatus::illegalArgument;
        if (windowState(window) && !call.effect()) world_.state().windowProperties[window][std::string(key)] = value;
    }
    call.finish(statusText(answer));
    return answer;
}

PropertyRead LocalWindowServer::copyWindowProperty(Cid cid, WindowNumber window, std::string_view key) {
    PlatformCall call(world_, caller_, "ws.copyWindowProperty",
                      {{"window", std::to_string(window)}, {"key", std::string(key)}},
                      {std::to_string(cid), std::to_string(window), quotedText(key)});
    PropertyRead answer{wsStatus::invalidConnection, std::nullopt};
    if (ownConnection(cid)) {
        // A known window without this property answers success with no value, so callers must
        // check the value as well as the status.
        answer.status = windowState(window) ? wsStatus::success : wsStatus::illegalArgument;
        if (call.hit(FaultEffectKind::error)) {
            answer.status = call.effect()->code;
        } else if (call.hit(FaultEffectKind::value)) {
            answer.value = call.effect()->value;
        } else if (answer.status == wsStatus::success && !call.hit(FaultEffectKind::null)) {
            const auto& properties = world_.state().windowProperties;
            // Two lookups with find, window then key, so that reading does not create empty
            // entries as operator[] would.
            if (auto found = properties.find(window); found != properties.end())
                if (auto value = found->second.find(key); value != found->second.end()) answer.value = value->second;
        }
    }
    call.finish(statusText(answer.status) + " " + (answer.value ? plistText(*answer.value) : std::string("null")));
    return answer;
}

WSStatus LocalWindowServer::setMenuBarUseBlurredAppearance(std::int32_t flag) {
    PlatformCall call(world_, caller_, "ws.setMenuBarUseBlurredAppearance", {}, {std::to_string(flag)});
    // No connection is passed in, so there is none to check; a nonzero flag turns the blurred look
    // on, and a fault's effect leaves the setting alone.
    const WSStatus answer = faultStatus(call).value_or(wsStatus::success);
    if (!call.effect()) world_.state().menuBarBlurred = flag != 0;
    call.finish(statusText(answer));
    return answer;
}

std::int32_t LocalWindowServer::getMenuBarUseBlurredAppearance() {
    PlatformCall call(world_, caller_, "ws.getMenuBarUseBlurredAppearance", {});
    // The World's setting read as 1 or 0, unless a value fault puts its own integer in its place.
    std::int32_t answer = world_.state().menuBarBlurred ? 1 : 0;
    if (call.hit(FaultEffectKind::value))
        answer = static_cast<std::int32_t>(call.effect()->value->integerReading().value_or(0));
    call.finish(std::to_string(answer));
    return answer;
}

// Applied (0) only when the count is above 0 and the window and value counts
// agree with it; values that are not finite are refused, so the World never
// holds one. Windows the World does not know are passed over (choice).
WSStatus LocalWindowServer::setWindowListBrightness(Cid cid, std::span<const WindowNumber> windows,
                                                    std::span<const float> brightness, std::int32_t count) {
    std::string values = "[";
    for (std::size_t i = 0; i < brightness.size(); ++i) {
        if (i) values += ' ';
        values += numberText(brightness[i]);
    }
    PlatformCall call(world_, caller_, "ws.setWindowListBrightness", {},
                      {std::to_string(cid), numbersText(windows), values + "]", std::to_string(count)});
    WSStatus answer = wsStatus::invalidConnection;
    if (ownConnection(cid)) {
        // The sign is tested before the cast, since a negative count would turn into a huge size.
        // A count of 2 with three windows, or one value that is not finite, refuses the whole
        // list.
        const bool agree = count > 0 && static_cast<std::size_t>(count) == windows.size() &&
                           windows.size() == brightness.size() &&
                           std::all_of(brightness.begin(), brightness.end(), [](float v) { return std::isfinite(v); });
        answer = !agree ? wsStatus::illegalArgument : faultStatus(call).value_or(wsStatus::success);
        // A fault that names a window refuses every list holding it.
        if (answer == wsStatus::success && !call.effect() && world_.faults().armedFor("ws.setWindowListBrightness")) {
            // The PlatformCall was made without a window in its subject, so faults tied to one
            // window are asked for here, number by number.
            FaultSubject subject{{"pid", std::to_string(caller_.pid)}, {"bundle", caller_.bundle}, {"window", ""}};
            for (const WindowNumber window : windows) {
                subject["window"] = std::to_string(window);
                const auto effect = world_.faults().hit("ws.setWindowListBrightness", subject, world_.now());
                // Effects other than an error are passed over, and the search goes on with the
                // next window.
                if (!effect || effect->kind != FaultEffectKind::error) continue;
                call.noteFault(effect->text() + " " + subject["window"]);
                // The first error decides the status and ends the search. Nothing has been written
                // yet, so the windows before it in the list keep their brightness too.
                answer = effect->code;
                break;
            }
        }
        // Writing starts only once the whole list is accepted, so it applies entirely or not at
        // all. A window named twice ends with its later value, and the change is noted once for
        // the list, not once for each window.
        if (answer == wsStatus::success) {
            for (std::size_t i = 0; i < windows.size(); ++i)
                if (windowState(windows[i])) world_.state().brightness[windows[i]] = brightness[i];
            world_.noteVisibleChange();
        }
    }
    call.finish(statusText(answer));
    return answer;
}

WSStatus LocalWindowServer::moveWindow(Cid cid, WindowNumber window, Point topLeft) {
    PlatformCall call(world_, caller_, "ws.moveWindow", {{"window", std::to_string(window)}},
                      {std::to_string(cid), std::to_string(window),
                       numberText(topLeft.x) + "," + numberText(topLeft.y)});
    WSStatus answer = wsStatus::invalidConnection;
    if (ownConnection(cid)) {
        WindowState* state = windowState(window);
        // Infinite or NaN coordinates are refused like an unknown window, before they can reach a
        // frame.
        if (!state || !std::isfinite(topLeft.x) || !std::isfinite(topLeft.y)) {
            answer = wsStatus::illegalArgument;
        } else {
            answer = faultStatus(call).value_or(wsStatus::success);
            // A move to the present position answers success but does not call windowMoved, so it
            // causes no follow-up work. Otherwise the origin is written first and windowMoved
            // called after it; the size stays as it is.
            if (!call.effect() && state->frame.origin != topLeft) {
                state->frame.origin = topLeft;
                world_.windowMoved(window);
            }
        }
    }
    call.finish(statusText(answer));
    return answer;
}

// The out flag is left as passed (choice).
WSStatus LocalWindowServer::packagesEnableWindowOcclusionNotifications(Cid cid, WindowNumber window,
                                                                       std::int32_t enable, std::uint8_t&) {
    // Made as a host scrolls into or out of view: fields and arguments only for a fault or the journal.
    PlatformCall call(world_, caller_, "ws.packagesEnableWindowOcclusionNotifications",
                      [&] { return FaultSubject{{"window", std::to_string(window)}}; });
    WSStatus answer = wsStatus::invalidConnection;
    if (ownConnection(cid)) {
        answer = !windowState(window) ? wsStatus::illegalArgument : faultStatus(call).value_or(wsStatus::success);
        if (answer == wsStatus::success) {
            // The World keeps the muted windows, so one that was never named here is not muted. 0
            // adds the window and another value takes it out; repeating either changes nothing.
            if (enable == 0) {
                world_.state().occlusionMuted.insert(window);
            } else {
                world_.state().occlusionMuted.erase(window);
            }
        }
    }
    if (call.journalled())
        call.finish({std::to_string(cid), std::to_string(window), std::to_string(enable)}, statusText(answer));
    return answer;
}

}  // namespace kestrune::sim
