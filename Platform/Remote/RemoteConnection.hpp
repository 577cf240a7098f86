#pragma once

// A process's connection to the simulated Mac's daemon: the hello, calls
// matched to their replies by id (several threads may wait at once), events
// handed to a handler in the order they came, and bye. A reader thread owns
// the socket's incoming side.
//
// When the daemon goes away, every waiting and later call fails at once and
// the lost handler hears why, once.
//
// A caller whose reply is the next thing to come reads the socket itself
// while the reader has nothing to do, so the reply wakes no second thread;
// it stops at the first message that is not a reply, which goes to the
// reader with all after it, so events keep their order.

#include "KestruneRules/Support/Result.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Remote/Codec.hpp"
#include "Platform/Remote/Frame.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace kestrune::remote {

struct Hello {
    Pid pid = 0;  // 0: this process's
    std::string bundle;
    std::string name;
    std::string policy = "regular";
    std::string role = "app";  // app, recover-only, control or test
};

struct Welcome {
    Pid client = 0;  // the process's pid in the World
    std::int32_t cid = 0;
    OSVersion os;
    /// The World draws this process's random values (its UUIDs), from its seed.
    bool seeded = false;
};

/// A call's answer: the reply's value, or why there is none.
struct Answer {
    std::optional<Json> value;
    std::string error;
};

class RemoteConnection {
public:
    using EventHandler = std::function<void(const std::string& lane, const std::string& method, const Json& arguments)>;
    using LostHandler = std::function<void(const std::string& reason)>;

    /// Connects to `path` and greets the daemon; the refusal or failure as text.
    static Result<std::unique_ptr<RemoteConnection>, std::string> open(const std::string& path, const Hello& hello,
                                                                      EventHandler events, LostHandler lost = {});
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection&) = delete;
    RemoteConnection& operator=(const RemoteConnection&) = delete;

    const Welcome& welcome() const { return welcome_; }
    /// Waits for the reply. `thread` 0 is the process's main thread; others
    /// are answered on lanes of their own.
    Answer call(std::string_view method, Json arguments, std::uint64_t thread = 0);
    /// The decoded value, or `unavailable` when the call failed.
    template <class R>
    R callOr(R unavailable, std::string_view method, Json arguments, std::uint64_t thread = 0) {
        auto answer = call(method, std::move(arguments), thread);
        if (!answer.value) return unavailable;
        try {
            return Codec<R>::decode(*answer.value);
        } catch (const CodecError&) {
            return unavailable;
        }
    }
    /// Answers a tap event ({t:"tap"}, handed to the event handler on lane
    /// "tap" with method "cg.tap" and the whole message): the event to pass,
    /// or nothing to swallow it.
    void tapReply(const Json& id, const std::optional<Json>& event);
    /// Sends bye: the process quits. The connection is closed after it.
    void bye();
    bool connected() const { return !lost_.load(); }
    /// Whether the calling thread is the reader (which must not call).
    bool onReader() const { return std::this_thread::get_id() == reader_.get_id(); }

private:
    RemoteConnection(int fd, EventHandler events, LostHandler lost);
    bool send(const Json& message);
    void readLoop();
    /// Reads on the calling thread until the reply to `id` is in, or until
    /// a message for the reader comes first. Under readMutex_.
    void readFor(std::uint64_t id);
    /// Takes a reply: false when the message is not one.
    bool takeReply(Json& message, std::uint64_t* id = nullptr);
    void dispatch(Json& message);
    void wakeReader();
    void lose(const std::string& reason);

    int fd_;
    EventHandler events_;
    LostHandler lostHandler_;
    Welcome welcome_;
    std::mutex sendMutex_;
    std::mutex mutex_;
    std::condition_variable replied_;
    std::uint64_t lastId_ = 0;
    std::map<std::uint64_t, std::optional<Answer>> pending_;
    std::atomic<bool> lost_{false};
    std::string lostReason_;
    /// Guards the socket's incoming side: the frames read and not yet
    /// handled, and the messages a caller left to the reader.
    std::mutex readMutex_;
    FrameReader frames_;
    std::deque<Json> deferred_;
    int wake_[2] = {-1, -1};
    std::thread reader_;
};

}  // namespace kestrune::remote
