/*
 * Builds the table that turns a method name sent by a client process, such as "ax.copyAttribute",
 * into a call on that client's host. Plain facade calls go through route, which decodes the JSON
 * arguments, calls the member function and encodes its result. Calls with callbacks, out
 * parameters, parts or late answers get a handler written out in the constructor. Those callbacks
 * send events through the client's emit, under an id or number the process can match to its own
 * handler. The table holds no client state: each handler is given the client, whose subscriptions,
 * tap relay and content parts carry what must last between calls.
 */
#include "Sim/Daemon/DaemonRoutes.hpp"

#include "Platform/Remote/Codec+Capture.hpp"
#include "Platform/Remote/Codec+LanguageModel.hpp"
#include "Platform/Remote/Codec+Windows.hpp"
#include "Platform/Remote/PanelContentWire.hpp"

#include <algorithm>
#include <memory>

namespace kestrune::sim {

namespace {

using remote::Json;

// The facade a method belongs to, on a client's host.
Accessibility& facadeOf(LocalHost& host, Accessibility*) { return host.accessibility(); }
// The unnamed pointer is there to pick the overload: route passes a null of the facade's type and
// no overload reads it. A facade needs an overload in this group before its methods can be routed,
// otherwise route does not compile for it.
Workspace& facadeOf(LocalHost& host, Workspace*) { return host.workspace(); }
HotKeys& facadeOf(LocalHost& host, HotKeys*) { return host.hotKeys(); }
Defaults& facadeOf(LocalHost& host, Defaults*) { return host.defaults(); }
ProcessInfo& facadeOf(LocalHost& host, ProcessInfo*) { return host.processInfo(); }
WindowServer& facadeOf(LocalHost& host, WindowServer*) { return host.windowServer(); }
Graphics& facadeOf(LocalHost& host, Graphics*) { return host.graphics(); }
Bridge& facadeOf(LocalHost& host, Bridge*) { return host.bridge(); }
Panels& facadeOf(LocalHost& host, Panels*) { return host.panels(); }
KeyboardLayouts& facadeOf(LocalHost& host, KeyboardLayouts*) { return host.keyboardLayouts(); }
Dock& facadeOf(LocalHost& host, Dock*) { return host.dock(); }
DisplayLink& facadeOf(LocalHost& host, DisplayLink*) { return host.displayLink(); }
LoginItems& facadeOf(LocalHost& host, LoginItems*) { return host.loginItems(); }
LanguageModel& facadeOf(LocalHost& host, LanguageModel*) { return host.languageModel(); }
ScreenCapture& facadeOf(LocalHost& host, ScreenCapture*) { return host.capture(); }

// Runs posted work at once, on the poster's thread.
struct InPlaceExecutor final : Executor {
    // The function has finished when post returns, and an exception from it reaches the poster.
    // proc.runTool relies on this to have its result in hand without waiting on another thread.
    void post(std::function<void()> fn) override { fn(); }
    // Work runs wherever post is called, so every thread counts as the executor's own.
    bool isCurrent() const override { return true; }
};

// A window-server procedure of the process, named by its number: its
// notifications go back as events on the delivery lane.
NotifyProc notifyProcOf(DaemonClient& client, std::uint64_t number) {
    // Captures a copy of emit and the number, not the client reference, so the procedure can be
    // kept after the call that registered it. The number is the process's own choice and comes
    // back first in every event, which lets one event name serve all its procedures.
    return [emit = client.emit, number](std::uint32_t code, std::span<const std::uint8_t> data) {
        // The span is a view of the caller's memory, so its bytes are copied into a vector for
        // encoding. These events use the "ws" lane, while the other events emitted in these
        // handlers use "main", so the order between the two lanes must not be relied on.
        emit("ws", "ws.notify",
             remote::encodeArguments(number, code, std::vector<std::uint8_t>(data.begin(), data.end())));
    };
}

// An event monitor of the process: what it sees goes back on the main lane,
// under the id the World gave it.
Json addMonitor(DaemonClient& client, const Json& arguments, bool local) {
    // The structured binding unpacks a tuple of one; the same form is used in the handlers below
    // whatever the number of arguments.
    auto [mask] = remote::decodeArguments<std::uint64_t>(arguments);
    // The id is known once the monitor has been added, but the callback has to exist before that.
    // Both share this slot: the callback reads it when an event arrives, and it is filled in
    // below.
    auto id = std::make_shared<MonitorId>();
    auto forward = [emit = client.emit, id](const MonitorEvent& event) {
        emit("main", "cg.monitor", remote::encodeArguments(*id, event));
    };
    Graphics& graphics = client.host->graphics();
    std::optional<MonitorId> made;
    if (local) {
        // A local monitor's callback must return an event. It hands back the one it was given,
        // unchanged and without waiting, so what the process does with its copy has no effect on
        // the event here.
        made = graphics.addLocalMonitor(mask, [forward](const MonitorEvent& event) -> std::optional<MonitorEvent> {
            forward(event);
            return event;
        });
    } else {
        // A global monitor just watches, so forward fits as it is, with nothing to return.
        made = graphics.addGlobalMonitor(mask, forward);
    }
    // When the World refuses the monitor, the slot keeps its default value and the empty optional
    // is what the process gets as its answer.
    if (made) *id = *made;
    return remote::encode(made);
}

// A tap of the process: its events go over the socket ({t:"tap"}) and the
// process's {t:"tapReply"} answers; the World's timeout covers a process that
// does not. Listen-only taps and notices get no id: no answer is awaited.
World::TapDispatch tapRoundTrip(const std::shared_ptr<DaemonClient::TapRelay>& relay,
                                const std::shared_ptr<TapId>& tap, EventTapOptions options) {
    // Worked out once, as a tap's options are fixed when it is made; the event type has to be
    // looked at for each event.
    const bool listenOnly = options == EventTapOptions::listenOnly;
    // The returned dispatch shares ownership of the relay and of the tap's id slot, so both live
    // as long as the tap can still call it. The slot is read for each event because cg.createTap
    // fills it after this function has returned.
    return [relay, tap, listenOnly](std::uint32_t type, const Event& event,
                                    std::function<void(std::optional<Event>)> answer) {
        Json message = {{"t", "tap"}, {"tap", remote::encode(*tap)}, {"type", type}, {"ev", remote::encode(event)}};
        // Decides whether the process owes an answer. A key press on a tap that may change events
        // gets an id and is awaited; the same press on a listen-only tap, or a
        // tapDisabledByTimeout notice on either kind, goes out with a null id and its answer
        // callback is dropped uncalled.
        const bool awaited = !listenOnly && type != cgEventType::tapDisabledByTimeout &&
                             type != cgEventType::tapDisabledByUserInput;
        std::function<void(Json)> send;
        {
            // The mutex guards the message counter, the waiting answers and the sender together,
            // since replies and events can meet here from different threads.
            std::lock_guard lock(relay->mutex);
            if (awaited) {
                const std::uint64_t id = ++relay->lastMessage;
                // Stored before the message is sent: a quick process could reply before this
                // function returns, and its reply must find the callback under the id.
                relay->answers[id] = std::move(answer);
                message["id"] = id;
            } else {
                message["id"] = nullptr;
            }
            // Copied under the lock and called after it is released. Sending may block or lead
            // straight back to the relay, and holding the mutex meanwhile could stall or deadlock
            // the handling of replies.
            send = relay->send;
        }
        // With no sender set, nothing goes out. An awaited answer then stays in the relay
        // uncalled, the same as for a process that does not reply.
        if (send) send(std::move(message));
    };
}

// One capture's answer, which goes back as events on the main lane: its
// pixels in parts (a frame holds 16 MiB at most), then the answer without
// them. A reply dropped unanswered goes back as a null answer, so that the
// process drops its own too; one held for ever never goes back.
class CaptureAnswer {
public:
    // Half the frame limit, which leaves ample room for the number and the encoding wrapped around
    // the bytes of each part. Any new value must keep such a margin below 16 MiB.
    static constexpr std::size_t partBytes = 8 * 1024 * 1024;

    // The number is the one the process sent with its request; it heads every event of this
    // capture, so parts and answers of captures running side by side can be told apart.
    CaptureAnswer(DaemonClient::Emit emit, std::uint64_t number) : emit_(std::move(emit)), number_(number) {}
    // Not copyable, because the destructor speaks for the request: a second copy that was never
    // answered would send a null after the real answer.
    CaptureAnswer(const CaptureAnswer&) = delete;
    CaptureAnswer& operator=(const CaptureAnswer&) = delete;
    // Runs when the last copy of the reply function is gone, as they all share one CaptureAnswer.
    // That is how a facade that drops its callback still ends the request.
    ~CaptureAnswer() {
        if (!answered_) emit_("main", "cap.reply", Json::array({number_, nullptr}));
    }

    template <class R>
    void send(R result) {
        // Set before anything is emitted, so that the destructor adds no null answer to this one.
        answered_ = true;
        // The result type is chosen at compile time. Just the two results that carry an image have
        // pixels to split off; shareable content and the start and stop results go straight to the
        // one cap.reply below. A new result type with an image needs its own branch here, or its
        // pixels would travel inside the answer and could exceed the frame limit.
        if constexpr (std::is_same_v<R, Result<Image, CaptureError>>) {
            if (result.ok()) sendPixels(result.value());
        } else if constexpr (std::is_same_v<R, Result<RegionCaptureOutput, CaptureError>>) {
            // A region capture can succeed without an sdrImage; then no parts are sent and the
            // answer alone says what there is.
            if (result.ok() && result.value().sdrImage) sendPixels(*result.value().sdrImage);
        }
        // Must come after sendPixels: the process needs every part before the answer that closes
        // the request, and sendPixels has by now taken the pixels out of the result encoded here.
        emit_("main", "cap.reply", Json::array({number_, remote::encode(result)}));
    }

    /// The reply a capture facade takes, answering through this.
    template <class R>
    static std::function<void(R)> reply(DaemonClient& client, std::uint64_t number) {
        // A std::function has to be copyable and CaptureAnswer is not, hence the shared pointer.
        // The copies a facade or queue makes all lead to the same answer and the same answered_
        // flag.
        return [answer = std::make_shared<CaptureAnswer>(client.emit, number)](R result) {
            answer->send(std::move(result));
        };
    }

private:
    void sendPixels(Image& image) {
        // An image without pixels sends no parts, and its answer goes back as it is.
        if (!image.pixels) return;
        const std::vector<std::uint8_t>& bytes = *image.pixels;
        // Cuts the pixels in order. An image of 20 MiB gives parts of 8, 8 and 4 MiB; one of
        // exactly 8 MiB gives a single part, and an empty vector gives none. Parts carry no index,
        // so the process has to join them in the order they arrive.
        for (std::size_t at = 0; at < bytes.size(); at += partBytes) {
            const std::size_t end = std::min(bytes.size(), at + partBytes);
            emit_("main", "cap.pixels",
                  Json::array({number_, Json::binary(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                                               bytes.begin() + static_cast<std::ptrdiff_t>(end)))}));
        }
        // Has to wait until the loop is over, since bytes refers to the pixels released here.
        image.pixels.reset();
    }

    DaemonClient::Emit emit_;
    std::uint64_t number_;
    bool answered_ = false;
};

}  // namespace

// Facade, Result and Args are all deduced from the member pointer, so a routed method needs no
// list of its types, and a change to its signature changes what its arguments decode to. The
// pattern takes non-const member functions that are not overloaded. The body is in a source file,
// so calls to route belong in this file too.
template <class Facade, class Result, class... Args>
void DaemonRoutes::route(std::string name, Result (Facade::*method)(Args...)) {
    // The handler keeps the member pointer and nothing of a client. The client comes in with each
    // call, which is why one table can serve them all.
    handlers_.emplace(std::move(name), [method](DaemonClient& client, const Json& arguments) -> Json {
        // Holds the decoded arguments for the length of the call, so parameters taken by reference
        // have something to refer to. What a method writes to such a parameter ends up here and is
        // dropped, so methods with out parameters need a handler of their own that sends them
        // back.
        auto stored = remote::decodeArguments<Args...>(arguments);
        // The null pointer carries just the type that selects the facadeOf overload; it is never
        // dereferenced.
        Facade& facade = facadeOf(*client.host, static_cast<Facade*>(nullptr));
        if constexpr (std::is_void_v<Result>) {
            std::apply([&](auto&... args) { (facade.*method)(args...); }, stored);
            // A method without a result still answers, with JSON null, so the caller can tell that
            // it has run.
            return nullptr;
        } else {
            return std::apply([&](auto&... args) { return remote::encode<Result>((facade.*method)(args...)); }, stored);
        }
    });
}

// The table is built on the first call and shared from then on. The language makes the
// initialization of a local static run once even if several threads arrive together, and the
// reference handed out is const, so lookups need no lock.
const DaemonRoutes& DaemonRoutes::facades() {
    static const DaemonRoutes routes;
    return routes;
}

// Returns null for a name that is not in the table, which the caller has to check. The pointer
// leads into the table itself, so it is good for as long as the table is.
const DaemonRoutes::Handler* DaemonRoutes::find(std::string_view method) const {
    auto found = handlers_.find(method);
    return found == handlers_.end() ? nullptr : &found->second;
}

// The names are the protocol: a process must send exactly these strings, with arguments in the
// order of the method's parameters. Renaming an entry or reordering parameters therefore needs the
// same change on the process's side.
DaemonRoutes::DaemonRoutes() {
    route("ax.isProcessTrusted", &Accessibility::isProcessTrusted);
    route("ax.systemWide", &Accessibility::systemWide);
    route("ax.application", &Accessibility::application);
    route("ax.setMessagingTimeout", &Accessibility::setMessagingTimeout);
    route("ax.copyAttribute", &Accessibility::copyAttribute);
    route("ax.copyMultipleAttributes", &Accessibility::copyMultipleAttributes);
    route("ax.isAttributeSettable", &Accessibility::isAttributeSettable);
    route("ax.setAttribute", &Accessibility::setAttribute);
    route("ax.performAction", &Accessibility::performAction);
    route("ax.copyActionNames", &Accessibility::copyActionNames);
    route("ax.copyAttributeNames", &Accessibility::copyAttributeNames);
    route("ax.pidOf", &Accessibility::pidOf);
    route("ax.elementAtPosition", &Accessibility::elementAtPosition);
    route("ax.windowNumber", &Accessibility::windowNumber);
    route("ax.addNotification", &Accessibility::addNotification);
    route("ax.removeNotification", &Accessibility::removeNotification);
    route("ax.releaseObserver", &Accessibility::releaseObserver);
    route("ax.remoteTokenCreate", &Accessibility::remoteTokenCreate);
    route("ax.createWithRemoteToken", &Accessibility::createWithRemoteToken);
    // An observer's notifications go back as events on the main lane.
    special("ax.createObserver", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [pid] = remote::decodeArguments<Pid>(arguments);
        auto emit = client.emit;
        // The callback is told the observer's id with each notification, so it needs no shared
        // slot of the kind addMonitor uses. Capturing emit by copy keeps it independent of the
        // client reference, which is good for this call alone.
        return remote::encode(client.host->accessibility().createObserver(
            pid, [emit](AXObserverId observer, const AXElement& element, const std::string& name) {
                emit("main", "ax.notification", remote::encodeArguments(observer, element, name));
            }));
    });

    route("wk.runningApplications", &Workspace::runningApplications);
    route("wk.frontmostApplication", &Workspace::frontmostApplication);
    route("wk.application", &Workspace::application);
    route("wk.currentApplication", &Workspace::currentApplication);
    route("wk.activate", &Workspace::activate);
    route("wk.hide", &Workspace::hide);
    route("wk.unhide", &Workspace::unhide);
    route("wk.terminate", &Workspace::terminate);
    route("wk.openURL", &Workspace::openURL);
    route("wk.revealInFileBrowser", &Workspace::revealInFileBrowser);
    route("wk.pasteboardString", &Workspace::pasteboardString);
    route("wk.clearPasteboard", &Workspace::clearPasteboard);
    route("wk.setPasteboardString", &Workspace::setPasteboardString);
    route("wk.pasteboardChangeCount", &Workspace::pasteboardChangeCount);
    route("wk.setActivationPolicy", &Workspace::setActivationPolicy);
    route("wk.post", &Workspace::post);
    route("wk.postDistributed", &Workspace::postDistributed);
    route("wk.screens", &Workspace::screens);
    route("wk.mainScreen", &Workspace::mainScreen);
    route("wk.screensHaveSeparateSpaces", &Workspace::screensHaveSeparateSpaces);
    route("wk.accessibilityDisplayShouldIncreaseContrast", &Workspace::accessibilityDisplayShouldIncreaseContrast);
    route("wk.appearance", &Workspace::appearance);
    route("wk.icon", &Workspace::icon);
    route("wk.iconForFile", &Workspace::iconForFile);
    route("wk.urlForBundleIdentifier", &Workspace::urlForBundleIdentifier);
    route("wk.bundleInfoString", &Workspace::bundleInfoString);
    // Observers are kept here under a number; their notifications go back as events.
    special("wk.observe", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [name, distributed] = remote::decodeArguments<std::string, bool>(arguments);
        // Taken before subscribing, because the callback needs the number from its first
        // notification on. The counter only goes up, so a number freed by wk.unobserve is not
        // given to a later observer and a late event cannot be mistaken for the new one's.
        const std::uint64_t number = ++client.lastSubscription;
        auto emit = client.emit;
        // What observe returns is kept in the client's map so that the subscription outlives this
        // call. The flag chooses the source and the event name with it: wk.distributed or
        // wk.notification, whose notes are of different types and must be decoded differently.
        client.subscriptions[number] =
            distributed ? client.host->workspace().observeDistributed(
                              name, [emit, number](const DistributedNotification& note) {
                                  emit("main", "wk.distributed", remote::encodeArguments(number, note));
                              })
                        : client.host->workspace().observe(name, [emit, number](const WorkspaceNotification& note) {
                              emit("main", "wk.notification", remote::encodeArguments(number, note));
                          });
        return number;
    });
    special("wk.unobserve", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [number] = remote::decodeArguments<std::uint64_t>(arguments);
        // Removing the stored subscription is all it takes to end it. An unknown number, or one
        // already removed, erases nothing and still gets the null answer.
        client.subscriptions.erase(number);
        return nullptr;
    });

    route("hk.registerHotKey", &HotKeys::registerHotKey);
    route("hk.unregisterHotKey", &HotKeys::unregisterHotKey);
    route("hk.currentEventTime", &HotKeys::currentEventTime);
    route("hk.isSecureEventInputEnabled", &HotKeys::isSecureEventInputEnabled);
    // The process runs its own handlers, newest first: the one here answers
    // for them all and hands the event over.
    special("hk.installHandler", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [types] = remote::decodeArguments<std::vector<HandlerEventType>>(arguments);
        // Shared with the callback, as in addMonitor: installHandler returns the id after it has
        // taken the callback, and the value is filled in below.
        auto number = std::make_shared<std::uint64_t>(0);
        auto emit = client.emit;
        HandlerId id = client.host->hotKeys().installHandler(types, [emit, number](const HotKeyEvent& event) {
            emit("main", "hk.event", remote::encodeArguments(*number, event));
            // Given at once, before the process has seen the event, so the answer its own handlers
            // come to does not travel back here.
            return noErr;
        });
        *number = id.value;
        return remote::encode(id);
    });

    route("def.value", &Defaults::value);
    route("def.keys", &Defaults::keys);
    route("def.synchronize", &Defaults::synchronize);
    route("def.setValue", &Defaults::setValue);
    // This and the next two work on the client's defaultsBackend, a whole domain at a time,
    // whereas the def entries above go through the host's Defaults facade.
    special("def.load", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [domain] = remote::decodeArguments<std::string>(arguments);
        return remote::encode(client.defaultsBackend.load(domain));
    });
    special("def.save", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [domain, values] = remote::decodeArguments<std::string, DefaultsDomainValues>(arguments);
        return client.defaultsBackend.save(domain, values);
    });
    special("def.synchronizeStore", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [domain, values] = remote::decodeArguments<std::string, DefaultsDomainValues>(arguments);
        return client.defaultsBackend.synchronize(domain, values);
    });

    route("proc.uptime", &ProcessInfo::uptime);
    route("proc.mediaTime", &ProcessInfo::mediaTime);
    route("proc.wallClock", &ProcessInfo::wallClock);
    route("proc.osVersion", &ProcessInfo::osVersion);
    route("proc.hostName", &ProcessInfo::hostName);
    route("proc.timeZone", &ProcessInfo::timeZone);
    route("proc.locale", &ProcessInfo::locale);
    route("proc.newUUID", &ProcessInfo::newUUID);
    route("proc.bootSessionUUID", &ProcessInfo::bootSessionUUID);
    route("proc.processStamp", &ProcessInfo::processStamp);
    route("proc.signalZero", &ProcessInfo::signalZero);
    route("proc.beginActivity", &ProcessInfo::beginActivity);
    route("proc.endActivity", &ProcessInfo::endActivity);
    route("proc.launchTool", &ProcessInfo::launchTool);
    route("proc.operatingSystemVersionString", &ProcessInfo::operatingSystemVersionString);
    // The process waits on a thread of its own; the tool runs here, on that call's lane.
    special("proc.runTool", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [path, toolArguments] = remote::decodeArguments<std::string, std::vector<std::string>>(arguments);
        // Both this executor and run live on the stack and are passed by reference, so runTool has
        // to be done with them before it returns. Giving it a queue that runs the completion later
        // would leave it writing to a dead variable.
        InPlaceExecutor here;
        // The starting value is the answer sent when the completion is never called; otherwise the
        // tool's own result replaces it.
        ToolRun run{std::nullopt, {}, "The tool did not run."};
        client.host->processInfo().runTool(path, toolArguments, here, [&run](ToolRun ran) { run = std::move(ran); });
        return remote::encode(run);
    });

    route("lm.availability", &LanguageModel::availability);
    // Answered later by an "lm.reply" event; a reply dropped unanswered goes
    // back as null, one held for ever never goes back.
    special("lm.respond", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [number, request] = remote::decodeArguments<std::uint64_t, LMRequest>(arguments);
        // Does for a language model reply what CaptureAnswer does for a capture: the destructor
        // sends the null if no answer was sent. An answer here is one event, so nothing is split
        // into parts.
        struct Answer {
            DaemonClient::Emit emit;
            std::uint64_t number = 0;
            bool answered = false;
            ~Answer() {
                if (!answered) emit("main", "lm.reply", Json::array({number, nullptr}));
            }
        };
        // The callback shares this object, and its copies do too, so the destructor runs once,
        // when the last of them is dropped.
        auto answer = std::make_shared<Answer>();
        answer->emit = client.emit;
        answer->number = number;
        // The reply is delivered on the client's main queue, and the process's number ties the
        // event to its request, so several requests may be open at once and be answered in any
        // order.
        client.host->languageModel().respond(request, client.host->mainQueue(),
                                             [answer](Result<std::string, LMError> result) {
                                                 answer->answered = true;
                                                 answer->emit("main", "lm.reply",
                                                              Json::array({answer->number, remote::encode(result)}));
                                             });
        // Says that the request was taken, not how it went; the result or the null comes later as
        // the event.
        return true;
    });
    route("login.status", &LoginItems::status);
    // The method cannot share its wire name, since "register" is a reserved word in C++.
    route("login.register", &LoginItems::registerItem);
    route("login.unregister", &LoginItems::unregisterItem);

    route("ws.openLibrary", &WindowServer::openLibrary);
    route("ws.lookup", &WindowServer::lookup);
    route("ws.loadedImages", &WindowServer::loadedImages);
    route("ws.mainConnectionID", &WindowServer::mainConnectionID);
    route("ws.copyManagedDisplaySpaces", &WindowServer::copyManagedDisplaySpaces);
    route("ws.managedDisplayGetCurrentSpace", &WindowServer::managedDisplayGetCurrentSpace);
    route("ws.copySpacesForWindows", &WindowServer::copySpacesForWindows);
    route("ws.spaceGetType", &WindowServer::spaceGetType);
    route("ws.copySpaces", &WindowServer::copySpaces);
    route("ws.spaceCopyName", &WindowServer::spaceCopyName);
    route("ws.getSpaceManagementMode", &WindowServer::getSpaceManagementMode);
    route("ws.disableUpdate", &WindowServer::disableUpdate);
    route("ws.reenableUpdate", &WindowServer::reenableUpdate);
    route("ws.requestNotificationsForWindows", &WindowServer::requestNotificationsForWindows);
    route("ws.setConnectionProperty", &WindowServer::setConnectionProperty);
    route("ws.setWindowProperty", &WindowServer::setWindowProperty);
    route("ws.copyWindowProperty", &WindowServer::copyWindowProperty);
    route("ws.setMenuBarUseBlurredAppearance", &WindowServer::setMenuBarUseBlurredAppearance);
    route("ws.getMenuBarUseBlurredAppearance", &WindowServer::getMenuBarUseBlurredAppearance);
    route("ws.setWindowListBrightness", &WindowServer::setWindowListBrightness);
    route("ws.moveWindow", &WindowServer::moveWindow);
    route("ws.getSymbolicHotKeyValue", &WindowServer::getSymbolicHotKeyValue);
    route("ws.setSymbolicHotKeyValue", &WindowServer::setSymbolicHotKeyValue);
    route("ws.isSymbolicHotKeyEnabled", &WindowServer::isSymbolicHotKeyEnabled);
    route("ws.setSymbolicHotKeyEnabled", &WindowServer::setSymbolicHotKeyEnabled);
    // Out parameters come back beside the result.
    special("ws.copyWindowsWithOptionsAndTags", [](DaemonClient& client, const Json& arguments) -> Json {
        // setTags and clearTags go both ways: the process sends their starting values, the call
        // may change these local copies, and the changed values go back. The binding must
        // therefore stay non-const.
        auto [cid, owner, spaces, options, setTags, clearTags] =
            remote::decodeArguments<Cid, Cid, std::vector<SpaceId>, std::uint32_t, std::uint64_t, std::uint64_t>(arguments);
        auto list = client.host->windowServer().copyWindowsWithOptionsAndTags(cid, owner, spaces, options, setTags, clearTags);
        // Built after the call, so it picks up the changed tags. The answer is the list, then
        // setTags, then clearTags, an order the process has to decode in.
        return remote::encode(std::tuple{list, setTags, clearTags});
    });
    special("ws.packagesEnableWindowOcclusionNotifications", [](DaemonClient& client, const Json& arguments) -> Json {
        // out is passed in with the process's value and returned after the status, in the same way
        // as the tags above.
        auto [cid, window, enable, out] = remote::decodeArguments<Cid, WindowNumber, std::int32_t, std::uint8_t>(arguments);
        auto status = client.host->windowServer().packagesEnableWindowOcclusionNotifications(cid, window, enable, out);
        return remote::encode(std::tuple{status, out});
    });
    special("ws.registerNotifyProc", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [number, code] = remote::decodeArguments<std::uint64_t, std::uint32_t>(arguments);
        // What is returned is the status of the registration; the notifications themselves come
        // later as ws.notify events under the process's number.
        return client.host->windowServer().registerNotifyProc(notifyProcOf(client, number), code);
    });
    special("ws.registerConnectionNotifyProc", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [cid, number, code] = remote::decodeArguments<Cid, std::uint64_t, std::uint32_t>(arguments);
        // Differs from ws.registerNotifyProc in the connection, which goes to the window server
        // but is not part of the events. A process that needs to tell connections apart has to use
        // a different number for each.
        return client.host->windowServer().registerConnectionNotifyProc(cid, notifyProcOf(client, number), code);
    });

    route("cg.enableTap", &Graphics::enableTap);
    route("cg.isTapEnabled", &Graphics::isTapEnabled);
    route("cg.releaseTap", &Graphics::releaseTap);
    special("cg.createTap", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [location, placement, options, mask] =
            remote::decodeArguments<EventTapLocation, EventTapPlacement, EventTapOptions, std::uint64_t>(arguments);
        // The tap's id does not exist until createTapWith returns, yet the dispatch must put it in
        // every message; the slot is shared with tapRoundTrip and filled below.
        auto tap = std::make_shared<TapId>();
        // Goes to localGraphics, whose createTapWith takes a dispatch that answers through a
        // callback. That lets the answer come later, over the socket, instead of as the return
        // value of a tap callback.
        auto made = client.host->localGraphics().createTapWith(location, placement, options, mask,
                                                               tapRoundTrip(client.taps, tap, options));
        // A refused tap leaves the slot at its default, and the process gets the empty optional.
        if (made) *tap = *made;
        return remote::encode(made);
    });
    route("cg.windowList", &Graphics::windowList);
    route("cg.describeWindows", &Graphics::describeWindows);
    route("cg.windowLevelForKey", &Graphics::windowLevelForKey);
    route("cg.activeDisplayList", &Graphics::activeDisplayList);
    route("cg.displayBounds", &Graphics::displayBounds);
    route("cg.displayUUID", &Graphics::displayUUID);
    route("cg.displayIsMain", &Graphics::displayIsMain);
    route("cg.cursorLocation", &Graphics::cursorLocation);
    route("cg.mouseLocationBottomLeft", &Graphics::mouseLocationBottomLeft);
    route("cg.warpCursor", &Graphics::warpCursor);
    route("cg.associateMouseAndCursor", &Graphics::associateMouseAndCursor);
    route("cg.preflightScreenCaptureAccess", &Graphics::preflightScreenCaptureAccess);
    route("cg.requestScreenCaptureAccess", &Graphics::requestScreenCaptureAccess);
    route("cg.preflightListenEventAccess", &Graphics::preflightListenEventAccess);
    route("cg.keyState", &Graphics::keyState);
    route("cg.modifierFlags", &Graphics::modifierFlags);
    route("cg.pressedMouseButtons", &Graphics::pressedMouseButtons);
    route("cg.removeMonitor", &Graphics::removeMonitor);
    route("cg.sessionDictionary", &Graphics::sessionDictionary);
    route("cg.createEvent", &Graphics::createEvent);
    route("cg.createKeyboardEvent", &Graphics::createKeyboardEvent);
    route("cg.createMouseEvent", &Graphics::createMouseEvent);
    route("cg.setCursor", &Graphics::setCursor);
    route("cg.currentSystemCursor", &Graphics::currentSystemCursor);
    route("cg.windowNumberAtPoint", &Graphics::windowNumberAtPoint);
    route("cg.eventToData", &Graphics::eventToData);
    route("cg.eventFromData", &Graphics::eventFromData);
    route("cg.post", &Graphics::post);
    route("cg.flagsState", &Graphics::flagsState);
    route("cg.secondsSinceLastEvent", &Graphics::secondsSinceLastEvent);
    route("cg.buttonState", &Graphics::buttonState);
    special("cg.addGlobalMonitor", [](DaemonClient& client, const Json& arguments) -> Json {
        return addMonitor(client, arguments, false);
    });
    special("cg.addLocalMonitor", [](DaemonClient& client, const Json& arguments) -> Json {
        return addMonitor(client, arguments, true);
    });

    route("bridge.classExists", &Bridge::classExists);
    route("bridge.instanceMethodEncoding", &Bridge::instanceMethodEncoding);
    route("bridge.newRegion", &Bridge::newRegion);
    route("bridge.releaseRegion", &Bridge::releaseRegion);
    route("bridge.performSync", &Bridge::performSync);
    route("bridge.performAsync", &Bridge::performAsync);

    route("panel.create", &Panels::create);
    route("panel.windowNumber", &Panels::windowNumber);
    route("panel.setFrame", &Panels::setFrame);
    route("panel.frame", &Panels::frame);
    route("panel.contentRect", &Panels::contentRect);
    route("panel.setAlpha", &Panels::setAlpha);
    route("panel.alpha", &Panels::alpha);
    // The completion runs in the process, on its own clock.
    special("panel.animateAlpha", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [panel, to, seconds] = remote::decodeArguments<PanelId, double, double>(arguments);
        // The last argument is an empty completion, so no event tells the process that the fade
        // has ended here.
        client.host->panels().animateAlpha(panel, to, seconds, {});
        return nullptr;
    });
    route("panel.darkAppearance", &Panels::darkAppearance);
    route("panel.orderFront", &Panels::orderFront);
    route("panel.orderFrontRegardless", &Panels::orderFrontRegardless);
    route("panel.orderOut", &Panels::orderOut);
    route("panel.order", &Panels::order);
    route("panel.isVisible", &Panels::isVisible);
    route("panel.close", &Panels::close);
    route("panel.flush", &Panels::flush);
    route("panel.runAlert", &Panels::runAlert);
    route("panel.runSavePanel", &Panels::runSavePanel);
    route("panel.runColorPanel", &Panels::runColorPanel);
    route("panel.makeKey", &Panels::makeKey);
    route("panel.isKey", &Panels::isKey);
    route("panel.popUpMenu", &Panels::popUpMenu);
    route("panel.popUpMenuPath", &Panels::popUpMenuPath);
    route("panel.ownWindows", &Panels::ownWindows);
    route("panel.setCursorRects", &Panels::setCursorRects);
    route("panel.setCanBecomeKey", &Panels::setCanBecomeKey);
    route("panel.setTracking", &Panels::setTracking);
    route("panel.setContentSize", &Panels::setContentSize);
    route("panel.isMiniaturized", &Panels::isMiniaturized);
    route("panel.announce", &Panels::announce);
    route("panel.release", &Panels::release);
    // The events go back on the main lane, in order with its other events; the answer stays in the program.
    special("panel.setEventHandler", [](DaemonClient& client, const Json& arguments) -> Json {
        const auto [decoded, wanted] = remote::decodeArguments<PanelId, bool>(arguments);
        // Clang before 16 cannot capture a structured binding.
        const PanelId panel = decoded;
        // Stays empty when wanted is false, and setting an empty handler ends the forwarding. The
        // process thus uses the same call to start and to stop its events.
        PanelEventHandler forward;
        if (wanted)
            forward = [emit = client.emit, panel](const PanelEvent& event) {
                emit("main", "panel.event", remote::encodeArguments(panel, event));
                // A fixed answer, given before the process has seen the event; nothing here waits
                // for its view of it.
                return true;
            };
        client.host->panels().setEventHandler(panel, std::move(forward));
        return nullptr;
    });
    route("panel.backingScale", &Panels::backingScale);
    route("panel.set", &Panels::set);
    // A content comes in parts, applied once the last is in.
    special("panel.setContent", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [panel, part] = remote::decodeArguments<PanelId, remote::PanelContentPart>(arguments);
        // Names the process by its pid and bundle, both taken from the daemon's own records and
        // not from the arguments, so a process cannot apply a content in another's name.
        const Caller caller{client.host->pid(), client.host->world().client(client.host->pid()).setup.bundle};
        // One part is handed over per call, and the client's contentParts holds what has come so
        // far. Being kept per client, the parts of two processes do not mix even if their panel
        // ids are equal.
        return remote::encode(
            client.contentParts.take(client.host->panels(), client.host->world(), caller, panel, part));
    });

    // Status items and their menus; the events go back on the main lane as a panel's.
    route("panel.createStatusItem", &Panels::createStatusItem);
    route("panel.setStatusItemLength", &Panels::setStatusItemLength);
    special("panel.setStatusItemContent", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [item, part] = remote::decodeArguments<StatusItemId, remote::PanelContentPart>(arguments);
        const Caller caller{client.host->pid(), client.host->world().client(client.host->pid()).setup.bundle};
        // Status items collect their parts in a store of their own, so an unfinished panel content
        // and an unfinished item content with the same number stay apart.
        return remote::encode(
            client.statusItemParts.take(client.host->panels(), client.host->world(), caller, item, part));
    });
    route("panel.setStatusItemToolTip", &Panels::setStatusItemToolTip);
    route("panel.setStatusItemAccessibility", &Panels::setStatusItemAccessibility);
    route("panel.statusItemFrame", &Panels::statusItemFrame);
    route("panel.statusBarThickness", &Panels::statusBarThickness);
    special("panel.setStatusItemEventHandler", [](DaemonClient& client, const Json& arguments) -> Json {
        const auto [decoded, wanted] = remote::decodeArguments<StatusItemId, bool>(arguments);
        const StatusItemId item = decoded;
        PanelEventHandler forward;
        // As for panels: without wanted, an empty handler is set and the item's events are no
        // longer sent.
        if (wanted)
            forward = [emit = client.emit, item](const PanelEvent& event) {
                emit("main", "panel.statusItemEvent", remote::encodeArguments(item, event));
                return true;
            };
        client.host->panels().setStatusItemEventHandler(item, std::move(forward));
        return nullptr;
    });
    special("panel.showMenu", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [item, menu] = remote::decodeArguments<StatusItemId, MenuDescription>(arguments);
        // The callback is given the open menu's id with each event, so none has to be captured.
        // Unlike the two event handlers above, it is always set: showing a menu is itself the
        // request for its events.
        MenuEventHandler forward = [emit = client.emit](OpenMenuId open, const MenuEvent& event) {
            emit("main", "panel.menuEvent", remote::encodeArguments(open, event));
        };
        return remote::encode(client.host->panels().showMenu(item, menu, std::move(forward)));
    });
    route("panel.updateMenu", &Panels::updateMenu);
    route("panel.closeMenu", &Panels::closeMenu);

    route("tis.currentLayout", &KeyboardLayouts::currentLayout);
    route("tis.layoutDataLength", &KeyboardLayouts::layoutDataLength);
    route("tis.keyboardType", &KeyboardLayouts::keyboardType);
    special("tis.translate", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [layout, keyCode, action, modifiers, keyboardType, options, deadKeyState, maxLength] =
            remote::decodeArguments<KeyboardLayout, std::uint16_t, std::uint16_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t, std::uint32_t, std::size_t>(arguments);
        // deadKeyState is read and written by the call. Nothing is remembered here between keys:
        // after an accent key, the process must send the returned state with the next key for the
        // two to combine into one character.
        auto translated = client.host->keyboardLayouts().translate(layout, keyCode, action, modifiers, keyboardType,
                                                                   options, deadKeyState, maxLength);
        return remote::encode(std::tuple{translated, deadKeyState});
    });

    // Answered later by events (CaptureAnswer), on the process's main queue here.
    special("cap.shareableContent", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [number, excludeDesktop, onScreenOnly] = remote::decodeArguments<std::uint64_t, bool, bool>(arguments);
        // The number is not passed to the facade; it travels in the reply function alone. The same
        // holds for the captures below, so the facade never has to know about the protocol.
        client.host->capture().shareableContent(
            excludeDesktop, onScreenOnly, client.host->mainQueue(),
            CaptureAnswer::reply<Result<ShareableContent, CaptureError>>(client, number));
        // Returned while the capture may still be under way. Failures of the capture itself come
        // in the cap.reply event, not in this answer.
        return true;
    });
    special("cap.captureDisplay", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [number, display, source, width, height, excluding] =
            remote::decodeArguments<std::uint64_t, DisplayId, Rect, int, int, std::vector<WindowNumber>>(arguments);
        // Result<Image, CaptureError> as the reply type is what makes CaptureAnswer send the
        // pixels in parts ahead of the answer.
        client.host->capture().captureDisplay(display, source, width, height, excluding, client.host->mainQueue(),
                                              CaptureAnswer::reply<Result<Image, CaptureError>>(client, number));
        return true;
    });
    special("cap.captureWindow", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [number, window, options] =
            remote::decodeArguments<std::uint64_t, WindowNumber, WindowCaptureOptions>(arguments);
        client.host->capture().captureWindow(window, options, client.host->mainQueue(),
                                             CaptureAnswer::reply<Result<Image, CaptureError>>(client, number));
        return true;
    });
    special("cap.captureWindowRegion", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [number, window, options] =
            remote::decodeArguments<std::uint64_t, WindowNumber, WindowRegionOptions>(arguments);
        // The reply type selects the branch that takes the pixels of sdrImage out of the output;
        // its other members go back in the answer itself.
        client.host->capture().captureWindowRegion(
            window, options, client.host->mainQueue(),
            CaptureAnswer::reply<Result<RegionCaptureOutput, CaptureError>>(client, number));
        return true;
    });
    route("cap.pointPixelScale", &ScreenCapture::pointPixelScale);
    // A stream's frames go back as events of the process, at most 60 a
    // second, each with its rows run-length coded as a panel content's are.
    special("cap.createStream", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [settings] = remote::decodeArguments<StreamSettings>(arguments);
        // Frames past 60 a second are never sent, so none is drawn: drawing
        // them kept the daemon's main loop busy and every other call late.
        settings.minimumFrameInterval = std::max(settings.minimumFrameInterval, 1.0 / 60);
        return remote::encode(client.host->capture().createStream(settings));
    });
    special("cap.addOutput", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [stream] = remote::decodeArguments<StreamId>(arguments);
        // Captured by reference in the output below, so the client's host has to outlive every
        // frame the stream can still deliver.
        MainQueue& queue = client.host->mainQueue();
        // The display time of the last frame sent, empty until there is one. It is shared so that
        // copies of the output callback count as one stream.
        auto last = std::make_shared<std::optional<std::uint64_t>>();
        // Frames arrive on the background executor, which keeps the run-length coding of whole
        // images off the main queue, where the process's other calls and events would wait for it.
        const auto added = client.host->capture().addOutput(
            stream, client.host->executors().background(),
            [emit = client.emit, &queue, last, id = stream.value](const CapturedFrame& frame) {
                // A frame without attachments, or whose attachments have no time, has no display
                // time to compare. Such a frame is always sent and leaves last as it was.
                const auto time = frame.attachments ? frame.attachments->displayTime : std::nullopt;
                // In nanoseconds: 16,666,666 less 1,000,000 is 15,666,666. The millisecond of
                // slack lets through frames of a 60 Hz stream that come slightly early; without
                // it, one shown 16.6 ms after the last would be dropped and the rate would fall
                // towards 30.
                constexpr std::uint64_t sixtieth = 1'000'000'000 / 60 - 1'000'000;
                // With frames 8.33 ms apart, the one at 0 is sent, the one at 8.33 is dropped and
                // the one at 16.67 is sent. The subtraction is unsigned, so a time earlier than
                // the last wraps to a huge value and passes, and a clock that starts again does
                // not block the stream.
                if (time && *last && *time - **last < sixtieth) return;
                // Moves on for sent frames only. If dropped frames counted too, a fast stream
                // would keep pushing the mark ahead and nothing after the first frame would go
                // out.
                if (time) *last = time;
                // Stays null for a frame that brings attachments and no image, which is still
                // worth sending.
                Json image = nullptr;
                if (frame.image) {
                    std::vector<std::uint8_t> coded;
                    // The coded form is empty when the image has no bytes; the flag in the array
                    // below tells the process that this means no bytes at all.
                    if (frame.image->bytes) remote::PanelContentWire::codeRuns(*frame.image->bytes, coded);
                    image = Json::array({frame.image->width, frame.image->height, frame.image->bytesPerRow,
                                         frame.image->bytes != nullptr, Json::binary(std::move(coded))});
                }
                // The message is built here, on the background executor, and just the sending is
                // queued. Going through the main queue keeps the frames in order with the other
                // work run there, and the message owns its data, so the frame may be gone by then.
                queue.async([emit, message = Json::array({id, remote::encode(frame.attachments), std::move(image)})] {
                    emit("main", "cap.frame", message);
                });
            });
        // Turns the result round: null means the output was added, and anything else is the error.
        return remote::encode(added.ok() ? std::nullopt : std::optional<CaptureError>(added.error()));
    });
    // One handler body serves both names, as they take the same arguments and answer alike. stop
    // is worked out when the handler is registered and captured as a bool, so no name is compared
    // during a call.
    for (const char* name : {"cap.startCapture", "cap.stopCapture"})
        special(name, [stop = std::string_view(name) == "cap.stopCapture"](DaemonClient& client, const Json& arguments) -> Json {
            auto [number, stream] = remote::decodeArguments<std::uint64_t, StreamId>(arguments);
            auto reply = CaptureAnswer::reply<Result<bool, CaptureError>>(client, number);
            // The facade reports an optional error, while cap.reply carries a Result. No error
            // becomes a Result holding true; it is never false, since a failure goes back as the
            // error.
            auto completion = [reply](std::optional<CaptureError> error) {
                reply(error ? Result<bool, CaptureError>(*error) : Result<bool, CaptureError>(true));
            };
            if (stop) client.host->capture().stopCapture(stream, client.host->mainQueue(), completion);
            else client.host->capture().startCapture(stream, client.host->mainQueue(), completion);
            return true;
        });

    route("dock.sendNotification", &Dock::sendNotification);

    // The process times its own ticks; here the link is made (or refused) and
    // answers its rate, on the process's main queue, never started.
    special("dl.create", [](DaemonClient& client, const Json& arguments) -> Json {
        auto [display, mode] = remote::decodeArguments<DisplayId, RunLoopMode>(arguments);
        // The tick callback is empty on purpose: ticks are not sent over the socket, and the link
        // made here is what dl.refreshPeriod and dl.invalidate are later asked about.
        return remote::encode(client.host->displayLink().create(display, client.host->mainQueue(), mode,
                                                                [](double, double) {}));
    });
    route("dl.refreshPeriod", &DisplayLink::refreshPeriod);
    route("dl.invalidate", &DisplayLink::invalidate);
}

}  // namespace kestrune::sim
