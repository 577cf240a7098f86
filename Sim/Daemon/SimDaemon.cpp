/*
 * Serves one World to other processes over a local stream socket. Each accepted connection becomes
 * a DaemonSession, which reads frames on a socket thread, has calls run on the World's scheduler
 * lanes and answers through send from whichever thread holds the result. onWorld waits for the
 * World's lane, postToWorld does not. Loading another World first takes the clients from their
 * sessions, then stops the clock thread, frees the hosts and only then the old World. sessions_ is
 * guarded by sessionsMutex_, and worldMutex_ keeps posting and replacing the World apart.
 */
#include "Sim/Daemon/SimDaemon.hpp"

#include "Platform/Remote/Codec+Windows.hpp"
#include "Platform/Remote/Frame.hpp"
#include "Sim/Daemon/DaemonClient.hpp"
#include "Sim/Daemon/DaemonCommands.hpp"
#include "Sim/Daemon/DaemonRoutes.hpp"

#include <array>
#include <cerrno>
#include <filesystem>
#include <random>
#include <thread>
#include <deque>
#include <functional>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune::sim {

using remote::Json;
using Socket = asio::local::stream_protocol::socket;

// One connection: a process after its hello, or a control client.
class DaemonSession : public std::enable_shared_from_this<DaemonSession> {
public:
    // The strand carries queued writes and the closing of the socket. Reads stay outside it; run()
    // gives each context a single thread, so a session's handlers do not overlap.
    DaemonSession(SimDaemon& daemon, Socket socket)
        : daemon_(daemon), socket_(std::move(socket)), strand_(asio::make_strand(socket_.get_executor())) {}

    void start() { read(); }

    // Any thread; frames go out in the order sent. With nothing waiting to
    // go out, the sender writes what the socket takes at once itself (a
    // reply leaves from the World's lane, with no hop to a socket thread);
    // the strand writes the rest.
    void send(const Json& message) {
        auto frame = remote::encodeFrame(message);
        std::lock_guard lock(outMutex_);
        if (closed_) return;
        // Older bytes are still waiting, so this frame queues behind them. No write is posted for
        // it, as the one under way goes on until the outbox is empty.
        if (!outbox_.empty()) {
            outbox_.push_back(std::move(frame));
            return;
        }
        std::size_t sent = 0;
        while (sent < frame.size()) {
            // MSG_DONTWAIT keeps a slow reader from blocking the calling lane, and MSG_NOSIGNAL
            // turns a closed peer into an error instead of a SIGPIPE, which by default would end
            // the daemon.
            const ssize_t n = ::send(socket_.native_handle(), frame.data() + sent, frame.size() - sent,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // A broken socket: the read side sees the end and ends the client.
            asio::post(strand_, [self = shared_from_this()] { self->shut(); });
            return;
        }
        if (sent == frame.size()) return;
        // Only the tail is queued: of a 1000-byte frame with 600 bytes taken, the last 400 wait.
        // The outbox was empty, so no write is under way and one has to be posted.
        frame.erase(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(sent));
        outbox_.push_back(std::move(frame));
        asio::post(strand_, [self = shared_from_this()] { self->write(); });
    }

    // Closes the socket; the process ends as a crash unless it said bye.
    void close() {
        asio::post(strand_, [self = shared_from_this()] { self->shut(); });
    }

    // The World is being replaced: the process goes with it, and its socket closes.
    void dropClient() {
        std::lock_guard lock(clientMutex_);
        client_.reset();
    }
    std::shared_ptr<DaemonClient> client() {
        std::lock_guard lock(clientMutex_);
        return client_;
    }
    /// A process's guard channel: it goes with the World the process lived in.
    bool guardChannel() const { return guard_; }

private:
    void read() {
        // The handler holds the session, so it outlives its last read even after the daemon
        // forgets it. The next read starts only once the messages at hand are handled, so one
        // connection's messages are taken in order.
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](std::error_code error, std::size_t n) {
            if (error) return self->ended();
            self->reader_.feed(std::span<const std::uint8_t>(self->buffer_.data(), n));
            Json message;
            for (;;) {
                auto status = self->reader_.next(message);
                if (status == remote::FrameReader::Status::needMore) break;
                if (status == remote::FrameReader::Status::broken) {
                    self->daemon_.log("client " + self->who() + ": " + self->reader_.problem() + "; disconnected");
                    return self->ended();
                }
                if (!self->handle(message)) return self->ended();
            }
            self->read();
        });
    }

    // On the strand: writes the front of the outbox, which stays in place
    // (a deque keeps its elements where they are as senders add behind).
    void write() {
        const std::vector<std::uint8_t>* front = nullptr;
        {
            std::lock_guard lock(outMutex_);
            if (closed_ || outbox_.empty()) return;
            front = &outbox_.front();
        }
        asio::async_write(socket_, asio::buffer(*front),
                          asio::bind_executor(strand_, [self = shared_from_this()](std::error_code error, std::size_t) {
                              if (error) return self->shut();
                              bool more = false;
                              bool close = false;
                              {
                                  std::lock_guard lock(self->outMutex_);
                                  if (self->closed_) return;
                                  // Removed only now: until then the write uses its bytes, and the
                                  // non-empty outbox makes senders queue instead of writing into
                                  // the middle of this frame.
                                  self->outbox_.pop_front();
                                  more = !self->outbox_.empty();
                                  close = !more && self->closeAfterFlush_;
                              }
                              if (more) self->write();
                              else if (close) self->shut();
                          }));
    }

    // Closes once what was sent has gone out. Any thread.
    void finish() {
        asio::post(strand_, [self = shared_from_this()] {
            bool idle = false;
            {
                std::lock_guard lock(self->outMutex_);
                self->closeAfterFlush_ = true;
                idle = self->outbox_.empty();
            }
            // With nothing queued no write would come to look at closeAfterFlush_, so the socket
            // closes here.
            if (idle) self->shut();
        });
    }

    // On the strand. Under the sending lock, so that no sender writes to a
    // descriptor that is closed (or already another's).
    void shut() {
        std::lock_guard lock(outMutex_);
        if (closed_) return;
        closed_ = true;
        outbox_.clear();
        std::error_code ignored;
        socket_.shutdown(Socket::shutdown_both, ignored);
        socket_.close(ignored);
    }

    std::string who() const { return hello_ ? std::to_string(pid_) + " (" + bundle_ + ")" : "before hello"; }

    void error(const Json& id, const std::string& text) {
        Json reply = {{"t", "reply"}, {"err", text}};
        if (!id.is_null()) reply["id"] = id;
        send(reply);
    }

    // False when the connection ends here.
    bool handle(const Json& message) {
        // The session's state picks the messages it takes: before the hello only the hello, on a
        // guard channel only resets, and otherwise calls, bye and tap replies. On false, read()
        // goes on to ended().
        const std::string kind = message["t"].get<std::string>();
        if (!hello_) {
            if (kind != "hello") {
                error(nullptr, "hello expected");
                finish();
                return false;
            }
            return greet(message);
        }
        if (guard_) return emergencyReset(kind, message);
        if (kind == "call") return call(message);
        if (kind == "bye") {
            // Set before the connection ends, since ended() tells a quit from a crash by it.
            bye_ = true;
            finish();
            return false;
        }
        if (kind == "tapReply") return tapReply(message);
        error(message.value("id", Json()), "unknown message " + kind);
        return true;
    }

    // The answer goes to the World's lane, where the event waits for it; one
    // that comes after the World's timeout is ignored there.
    bool tapReply(const Json& message) {
        const Json id = message.value("id", Json());
        auto client = this->client();
        std::function<void(std::optional<Event>)> answer;
        if (client && id.is_number_unsigned()) {
            // The answer is taken out under the lock, so each id is answered at most once; a
            // second reply with it gets the error below.
            std::lock_guard lock(client->taps->mutex);
            if (auto found = client->taps->answers.find(id.get<std::uint64_t>()); found != client->taps->answers.end()) {
                answer = std::move(found->second);
                client->taps->answers.erase(found);
            }
        }
        if (!answer) {
            error(id, "no tap event is waiting for that reply");
            return true;
        }
        std::optional<Event> event;
        try {
            // Any verdict but "pass", or none, leaves the event empty, and the waiting answer is
            // called with nothing.
            if (message.value("verdict", Json()) == Json("pass")) event = remote::decode<Event>(message.value("ev", Json()));
        } catch (const remote::CodecError& problem) {
            error(id, std::string("bad tap reply: ") + problem.what());
            return true;
        }
        daemon_.postToWorld([answer = std::move(answer), event = std::move(event)](World&) { answer(event); });
        return true;
    }

    // Decodes the hello, checks the peer and, for a role other than control or guard, makes the
    // process's DaemonClient on the World's lane. A malformed field throws into the catch below,
    // which answers with the refusal and ends the connection.
    bool greet(const Json& message) {
        try {
            if (message.value("v", Json()) != Json(1)) throw remote::CodecError("protocol version 1 expected");
            auto pid = remote::decode<Pid>(message.value("pid", Json()));
            auto role = remote::decode<std::string>(message.value("role", Json()));
            if (role != "app" && role != "recover-only" && role != "control" && role != "test" && role != "guard")
                throw remote::CodecError("unknown role " + role);
            // The pid the process claims must be the socket peer's.
            ucred peer{};
            socklen_t size = sizeof peer;
            if (::getsockopt(socket_.native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid != pid) {
                daemon_.log("refused a client claiming pid " + std::to_string(pid) + " from pid " +
                            std::to_string(peer.pid));
                error(nullptr, "refused: pid " + std::to_string(pid) + " is not the peer's");
                finish();
                return false;
            }
            pid_ = pid;
            role_ = role;
            hello_ = true;
            if (role == "guard") return greetGuard(remote::decode<Pid>(message.value("client", Json())));
            if (role == "control") {
                bundle_ = "control";
                send({{"t", "welcome"}, {"client", 0}, {"cid", 0}, {"os", osOf()}});
                return true;
            }
            ClientSetup setup;
            setup.bundle = remote::decode<std::string>(message.value("bundle", Json()));
            setup.name = remote::decode<std::string>(message.value("name", Json()));
            auto policy = remote::decode<std::string>(message.value("policy", Json("regular")));
            // An absent policy and a word not listed here both end as regular.
            setup.policy = policy == "accessory"    ? ActivationPolicy::accessory
                           : policy == "prohibited" ? ActivationPolicy::prohibited
                                                    : ActivationPolicy::regular;
            setup.role = role;
            bundle_ = setup.bundle;
            // The client keeps the sender set below and the session keeps the client, so a strong
            // pointer there would hold both alive for good.
            auto weak = weak_from_this();
            Json welcome = daemon_.onWorld([&](World& world) -> Json {
                // The process's own pid when the World has no other with it.
                setup.pid = world.isRunning(pid) || world.app(pid) ? 0 : pid;
                auto emit = [weak](const std::string& lane, const std::string& method, Json arguments) {
                    if (auto self = weak.lock())
                        self->send({{"t", "ev"}, {"lane", lane}, {"m", method}, {"a", std::move(arguments)}});
                };
                auto client = std::make_shared<DaemonClient>(world, setup, emit);
                client->taps->send = [weak](Json message) {
                    if (auto self = weak.lock()) self->send(message);
                };
                const Pid worldPid = client->host->pid();
                const Cid cid = world.client(worldPid).connection.cid;
                {
                    // This runs on the World's lane, while other threads may ask for client(). It
                    // is set before the welcome goes out, so a call sent after the welcome finds
                    // it.
                    std::lock_guard lock(clientMutex_);
                    client_ = std::move(client);
                }
                Json welcome = {{"t", "welcome"}, {"client", worldPid}, {"cid", cid}};
                // A seeded World draws the process's UUIDs too, so that a run repeats.
                if (daemon_.seeded()) welcome["seeded"] = true;
                return welcome;
            });
            // osOf itself waits on the World's lane, so it is called after the work above is done
            // and not within it.
            welcome["os"] = osOf();
            daemon_.log("client " + who() + " connected as " + role);
            send(welcome);
            return true;
        } catch (const std::exception& problem) {
            error(nullptr, std::string("refused: ") + problem.what());
            finish();
            return false;
        }
    }

    // A second socket of a connected process, for its crash guard: only the
    // process itself (the same peer pid) may open one for its World pid.
    bool greetGuard(Pid client) {
        // Looks for another session with the same checked pid whose client has the World pid asked
        // for. Each clientMutex_ is taken while sessionsMutex_ is held, so code that holds a
        // clientMutex_ must not go for sessionsMutex_.
        bool known = false;
        {
            std::lock_guard lock(daemon_.sessionsMutex_);
            for (const auto& session : daemon_.sessions_) {
                if (session.get() == this || session->pid_ != pid_) continue;
                if (auto held = session->client(); held && held->host->pid() == client) known = true;
            }
        }
        if (!known) {
            error(nullptr, "refused: pid " + std::to_string(pid_) + " has no process " + std::to_string(client));
            finish();
            return false;
        }
        // Kept as a plain pid and not as a pointer to the client, so a reset can still be passed
        // on once the process's own session is gone.
        guardClient_ = client;
        guard_ = true;
        bundle_ = "guard of " + std::to_string(client);
        daemon_.log("client " + who() + " connected as guard");
        send({{"t", "welcome"}, {"client", client}, {"cid", 0}, {"os", osOf()}});
        return true;
    }

    // {t:"reset", ids:[...]}: brightness 0 on the process's behalf, even when
    // it has died by now; nothing is answered, as the sender does not wait.
    bool emergencyReset(const std::string& kind, const Json& message) {
        if (kind != "reset") {
            daemon_.log("client " + who() + ": unknown message " + kind + " on a guard channel");
            return true;
        }
        std::vector<WindowNumber> windows;
        try {
            windows = remote::decode<std::vector<WindowNumber>>(message.value("ids", Json()));
        } catch (const remote::CodecError& problem) {
            daemon_.log("client " + who() + ": bad reset: " + problem.what());
            return true;
        }
        if (windows.size() > EmergencyBrightness::maximumWindows) windows.resize(EmergencyBrightness::maximumWindows);
        daemon_.log("client " + who() + ": emergency brightness reset of " + std::to_string(windows.size()) +
                    " window(s)");
        daemon_.postToWorld([client = guardClient_, windows = std::move(windows)](World& world) {
            world.emergencyBrightnessReset(client, windows);
        });
        return true;
    }

    Json osOf() {
        return daemon_.onWorld([](World& world) -> Json {
            const auto& os = world.state().os;
            return Json::array({os.major, os.minor, os.patch});
        });
    }

    // Runs a facade method on one of the process's lanes. The id is checked first so that later
    // errors can name the call; on success nothing is sent from here, as the queued work sends the
    // reply.
    bool call(const Json& message) {
        Json id = message.value("id", Json());
        if (!id.is_number_unsigned() && !id.is_number_integer()) {
            error(nullptr, "a call needs an id");
            return true;
        }
        auto methodField = message.find("m");
        if (methodField == message.end() || !methodField->is_string()) {
            error(id, "a call needs a method");
            return true;
        }
        const std::string method = methodField->get<std::string>();
        Json arguments = message.value("a", Json::array());
        // Looked at before the facades, because a control session has no client and would be
        // refused further down.
        if (isDaemonCommand(method)) return command(id, method, arguments);
        const auto* handler = DaemonRoutes::facades().find(method);
        if (!handler) {
            error(id, "unknown method " + method);
            return true;
        }
        auto client = this->client();
        if (!client) {
            error(id, role_ == "control" ? "a control client has no facades" : "the process has ended");
            return true;
        }
        // The process's main thread calls on its main lane; its other threads
        // each on a lane of their own, so one waiting stalls only itself.
        LaneId lane = client->host->lane();
        // No thread number, or 0, means the main lane. Thread 7 gets a lane on its first call, and
        // try_emplace finds the same one for its later calls.
        if (auto thread = message.value("th", Json()); thread.is_number_unsigned() && thread.get<std::uint64_t>() != 0) {
            std::lock_guard lock(client->lanesMutex);
            auto [entry, made] = client->threadLanes.try_emplace(thread.get<std::uint64_t>(), 0);
            if (made) entry->second = client->host->world().scheduler().addLane(
                          "thread " + std::to_string(thread.get<std::uint64_t>()) + " of " + std::to_string(client->host->pid()));
            lane = entry->second;
        }
        auto& scheduler = client->host->world().scheduler();
        // The work holds the session and the client, so neither is freed when the socket ends
        // before the lane gets to the call.
        scheduler.post(lane, 0, [self = shared_from_this(), client, handler, id, arguments, lane, &scheduler] {
            Json reply = {{"t", "reply"}, {"id", id}};
            try {
                reply["r"] = (*handler)(*client, arguments);
            } catch (const remote::CodecError& problem) {
                reply["err"] = std::string("bad arguments: ") + problem.what();
            } catch (const std::exception& problem) {
                // The caller still gets its answer; the daemon serves on.
                reply["err"] = std::string("the call failed: ") + problem.what();
            }
            // After the events the call queued on this lane, as on LocalHost.
            scheduler.post(lane, 0, [self, reply = std::move(reply)] { self->send(reply); });
        });
        return true;
    }

    bool command(const Json& id, const std::string& method, const Json& arguments) {
        if (role_ != "control" && role_ != "test") {
            error(id, "only a control client may call " + method);
            return true;
        }
        auto self = shared_from_this();
        // Replacing the World waits for its lanes to stop: not on a socket thread.
        const auto replacingWorld = [&](std::function<void()> work) {
            // The thread holds the session until the reply is sent. A control session has no
            // client, so replaceWorld leaves its socket open and the reply can go out.
            std::thread([self, id, work = std::move(work)] {
                Json reply = {{"t", "reply"}, {"id", id}};
                try {
                    work();
                    reply["r"] = nullptr;
                } catch (const std::exception& problem) {
                    reply["err"] = problem.what();
                }
                self->send(reply);
            }).detach();
            return true;
        };
        if (method == "sim.load")
            return replacingWorld([self, arguments] {
                // Decoding runs in the worker, so bad arguments or a bad scenario come back as the
                // reply's error and the running World stays.
                auto [text, file] = remote::decodeArguments<std::string, std::string>(arguments);
                auto scenario = Scenario::decode(text, file);
                if (!scenario) throw DaemonCommandError(scenario.error().text());
                self->daemon_.replaceWorld(std::move(*scenario));
            });
        if (method == "sim.power" && arguments.is_array() && arguments.size() == 1 &&
            (arguments[0] == "relogin" || arguments[0] == "reboot"))
            return replacingWorld([self, reboot = arguments[0] == "reboot"] { self->daemon_.restartSession(reboot); });
        // Looked up here and not on the World's lane: describedDisplay takes worldMutex_, which
        // replaceWorld holds while it waits for the clock to stop, so a lane waiting for it would
        // never finish.
        std::optional<DisplayState> plugged;
        if (method == "sim.display" && arguments.is_array() && arguments.size() == 2 && arguments[0] == "add") {
            const std::string uuid = arguments[1].is_string() ? arguments[1].get<std::string>() : std::string();
            plugged = daemon_.describedDisplay(uuid);
            if (!plugged) {
                error(id, "the scenario describes no display " + uuid);
                return true;
            }
        }
        // Other commands run on the World's lane and answer from there.
        daemon_.postToWorld([self, id, method, arguments, plugged = std::move(plugged)](World& world) {
            Json reply = {{"t", "reply"}, {"id", id}};
            try {
                reply["r"] = plugged ? restoreDisplay(world, *plugged) : runWorldCommand(world, method, arguments);
            } catch (const std::exception& problem) {
                reply["err"] = problem.what();
            }
            self->send(reply);
        });
        return true;
    }

    // The socket is done: a process that did not say bye crashed.
    void ended() {
        finish();
        auto client = this->client();
        // Empty for control and guard sessions, and when replaceWorld has taken the client, so a
        // replaced World's process is not counted as a crash.
        if (client) {
            const ClientEnding ending = bye_ ? ClientEnding::quit : ClientEnding::crash;
            daemon_.log("client " + who() + (bye_ ? " quit" : " crashed"));
            try {
                // Waits until the host is disconnected on the World's lane; only then does the
                // session let go of the client. The lanes made for its threads end with it.
                daemon_.onWorld([&](World&) -> Json {
                    client->subscriptions.clear();
                    client->host->disconnect(ending);
                    std::lock_guard lock(client->lanesMutex);
                    for (auto& [thread, lane] : client->threadLanes) client->host->world().scheduler().endLane(lane);
                    return nullptr;
                });
            } catch (const std::exception& problem) {
                daemon_.log(std::string("ending a client: ") + problem.what());
            }
            dropClient();
        }
        // Drops the daemon's pointer to this session; the handler that called still holds one, so
        // the object lasts until it returns.
        daemon_.forget(this);
    }

    SimDaemon& daemon_;
    Socket socket_;
    asio::strand<Socket::executor_type> strand_;
    std::array<std::uint8_t, 65536> buffer_{};
    remote::FrameReader reader_;
    std::mutex outMutex_;                            // guards the three below
    std::deque<std::vector<std::uint8_t>> outbox_;  // its front is being written by the strand
    bool closed_ = false;
    bool closeAfterFlush_ = false;
    bool hello_ = false;
    bool bye_ = false;
    // The peer's checked pid, which can differ from the pid the process has in the World.
    Pid pid_ = 0;
    std::string role_;
    std::string bundle_;
    std::mutex clientMutex_;
    std::shared_ptr<DaemonClient> client_;
    std::atomic<bool> guard_{false};
    Pid guardClient_ = 0;
};

namespace {

// At least one context even for 0 threads, since the acceptor uses the first. The hint of 1 tells
// asio that a single thread runs each, and run() has to keep to that.
std::vector<std::unique_ptr<asio::io_context>> socketContexts(unsigned threads) {
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    for (unsigned i = 0; i < std::max(1u, threads); ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
    return contexts;
}

/// The daemon's clocks are the machine's: a World whose scenario names no
/// date starts its wall clock at the machine's, so that a date a command-line
/// tool reads off the machine ("20m" from now) means the same to the program.
void startOnMachineDate(World& world) {
    world.state().clock.wall = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace

SimDaemon::SimDaemon(std::unique_ptr<World> world, DaemonOptions options)
    : world_(std::move(world)), options_(std::move(options)), ios_(socketContexts(options_.ioThreads)),
      acceptor_(*ios_.front()) {
    // A seed in the options overrides the scenario's. replaceWorld repeats these settings for each
    // later World, so a new setting belongs in both places.
    if (options_.seed) world_->state().session.uuidSeed = *options_.seed;
    world_->journal().setEnabled(options_.journal);
    if (!options_.scenario.wallGiven) startOnMachineDate(*world_);
}

SimDaemon::~SimDaemon() {
    stop();
    // The processes' hosts go while no lane runs, before their World.
    stopClock();
    std::lock_guard lock(sessionsMutex_);
    for (const auto& session : sessions_) {
        if (auto client = session->client()) {
            client->subscriptions.clear();
            client->host.reset();
        }
        session->dropClient();
    }
    sessions_.clear();
}

void SimDaemon::log(const std::string& line) const {
    if (options_.log) options_.log(line);
}

std::optional<std::string> SimDaemon::listen() {
    const std::string& path = options_.socketPath;
    asio::local::stream_protocol::endpoint endpoint(path);
    struct stat existing{};
    // lstat looks at a link itself, so a symbolic link at the path is refused as not a socket.
    if (::lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) return "kestrune-sim: " + path + " exists and is not a socket";
        Socket probe(*ios_.front());
        std::error_code error;
        // An answer means another daemon serves here. On an error the file is taken as left over
        // and removed, because bind fails on an existing path.
        probe.connect(endpoint, error);
        if (!error) return "kestrune-sim: already serving on " + path;
        ::unlink(path.c_str());  // stale: no one answers on it
    }
    std::error_code error;
    acceptor_.open(endpoint.protocol(), error);
    if (!error) {
        // Made with mode 0600 from the start, never wider for a moment.
        mode_t before = ::umask(0177);
        // A socket file is made with 0777 less the umask: 0777 without 0177 gives 0600. The umask
        // belongs to the whole process, so nothing but the bind runs under it.
        acceptor_.bind(endpoint, error);
        ::umask(before);
    }
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    if (error) return "kestrune-sim: cannot listen on " + path + ": " + error.message();
    // run() removes the socket file only when this is set, so a failed listen leaves another
    // daemon's file alone.
    listening_ = true;
    return std::nullopt;
}

void SimDaemon::startClock() {
    clock_ = std::thread([this] {
        world_->scheduler().runRealClock([this](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& problem) {
                log(std::string("the World failed: ") + problem.what());
            } catch (...) {
                log("the World failed");
            }
        });
    });
}

void SimDaemon::stopClock() {
    // Nothing to do when the clock was never started or has been joined. After the join no lane
    // runs, which the freeing of hosts and World depends on.
    if (clock_.joinable()) {
        world_->scheduler().stopRealClock();
        clock_.join();
    }
}

void SimDaemon::run() {
    startClock();
    // Without these a context with no connection yet would run out of work and its run() would
    // return at once.
    for (const auto& io : ios_) work_.emplace_back(io->get_executor());
    accept();
    std::vector<std::thread> threads;
    // Starts at 1, as the calling thread runs the first context: 4 contexts make 3 threads here.
    // The call returns after stop().
    for (std::size_t i = 1; i < ios_.size(); ++i) threads.emplace_back([io = ios_[i].get()] { io->run(); });
    ios_.front()->run();
    for (auto& thread : threads) thread.join();
    if (listening_) ::unlink(options_.socketPath.c_str());
    listening_ = false;
}

void SimDaemon::stop() {
    if (stopped_.exchange(true)) return;
    asio::post(*ios_.front(), [this] {
        std::error_code ignored;
        acceptor_.close(ignored);
        std::lock_guard lock(sessionsMutex_);
        for (const auto& session : sessions_) session->close();
        work_.clear();
    });
    for (const auto& io : ios_) io->stop();
}

void SimDaemon::accept() {
    // Connections go to the socket threads in turn.
    const asio::any_io_executor io = ios_[nextIo_++ % ios_.size()]->get_executor();
    acceptor_.async_accept(io, [this](std::error_code error, Socket socket) {
        if (error) return;
        auto session = std::make_shared<DaemonSession>(*this, std::move(socket));
        {
            std::lock_guard lock(sessionsMutex_);
            // Held here before its first read, so that forget() finds it however soon the
            // connection ends.
            sessions_.insert(session);
        }
        session->start();
        accept();
    });
}

void SimDaemon::forget(DaemonSession* session) {
    std::lock_guard lock(sessionsMutex_);
    std::erase_if(sessions_, [&](const auto& held) { return held.get() == session; });
}

bool SimDaemon::postToWorld(std::function<void(World&)> fn) {
    std::lock_guard lock(worldMutex_);
    World& world = *world_;
    // The lock covers the posting, not the run of fn. False means the scheduler did not take the
    // work, so fn will not run.
    return !world.scheduler().post(world.worldLane(), 0, [&world, fn = std::move(fn)] { fn(world); }).isCancelled();
}

// Blocks the caller until fn has run on the World's lane, and rethrows here what fn throws. Called
// on that lane it would wait for work queued behind itself, so lane code uses the World it was
// given.
Json SimDaemon::onWorld(std::function<Json(World&)> fn) {
    auto answer = std::make_shared<std::promise<Json>>();
    auto result = answer->get_future();
    bool posted = postToWorld([fn = std::move(fn), answer](World& world) {
        try {
            answer->set_value(fn(world));
        } catch (...) {
            answer->set_exception(std::current_exception());
        }
    });
    // The local `answer` keeps the promise alive, so get() would wait for ever when nothing was
    // posted.
    if (!posted) throw DaemonCommandError("the World has stopped");
    return result.get();
}

void SimDaemon::replaceWorld(Scenario scenario) {
    std::vector<std::shared_ptr<DaemonSession>> processes;
    {
        std::lock_guard lock(sessionsMutex_);
        for (const auto& session : sessions_)
            if (session->client() || session->guardChannel()) processes.push_back(session);
    }
    // The processes go with their World, as at a reboot, without ending as crashes.
    std::vector<std::shared_ptr<DaemonClient>> clients;
    // The list keeps the clients, and so their hosts, until the lanes have stopped. With its
    // client gone, a session that closes now records no crash.
    for (const auto& session : processes) {
        if (auto client = session->client()) clients.push_back(std::move(client));
        session->dropClient();
        session->close();
    }
    // Held until the new World's clock has started, so work posted meanwhile waits and reaches the
    // new World, not the one being freed.
    std::lock_guard lock(worldMutex_);
    stopClock();
    // Their hosts go before their World, while no lane runs.
    for (const auto& client : clients) {
        client->subscriptions.clear();
        // Reset by name and not left to the last pointer: others may still hold the client, as
        // restartSession's own list does, and the host would outlive its World.
        client->host.reset();
    }
    // Kept for describedDisplay and the next restart. The copy is made, and wallGiven read, before
    // the scenario is moved from.
    options_.scenario = scenario;
    const bool wallGiven = scenario.wallGiven;
    world_ = std::make_unique<World>(std::move(scenario));
    if (!wallGiven) startOnMachineDate(*world_);
    if (options_.seed) world_->state().session.uuidSeed = *options_.seed;
    world_->journal().setEnabled(options_.journal);
    startClock();
    log("loaded a new World");
}

namespace {

std::string freshUUID() {
    std::random_device source;
    // Two 32-bit draws make the 64-bit seed. The groups give 32 hex digits and 4 dashes, 36
    // characters.
    std::mt19937_64 draw((std::uint64_t(source()) << 32) ^ source());
    constexpr std::array<int, 5> groups{8, 4, 4, 4, 12};
    constexpr const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t group = 0; group < groups.size(); ++group) {
        if (group) out += '-';
        for (int i = 0; i < groups[group]; ++i) out += digits[draw() % 16];
    }
    return out;
}

}  // namespace

std::optional<DisplayState> SimDaemon::describedDisplay(const std::string& uuid) {
    std::lock_guard lock(worldMutex_);
    // Searches the loaded scenario and not the World's state, so a display since unplugged is
    // still found.
    for (const auto& display : options_.scenario.state.displays)
        if (display.uuid == uuid) return display;
    return std::nullopt;
}

void SimDaemon::restartSession(bool reboot) {
    std::vector<std::shared_ptr<DaemonClient>> clients;
    {
        std::lock_guard lock(sessionsMutex_);
        for (const auto& session : sessions_)
            if (auto client = session->client()) clients.push_back(std::move(client));
    }
    Scenario next;
    {
        std::lock_guard lock(worldMutex_);
        // Starts from the scenario as loaded; only the defaults, preferences and session state
        // read below carry over from the running World.
        next = options_.scenario;
    }
    // Every process quits in order first, so what its stores hold is written.
    onWorld([&](World& world) -> Json {
        for (const auto& client : clients) client->host->disconnect(ClientEnding::quit);
        // After the quits and before the directory is read, so that the files listed include what
        // the processes wrote last.
        world.flushProgramDefaults();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(world.programDefaultsDirectory(), error)) {
            // A file "com.example.editor.json" gives the domain com.example.editor, as stem()
            // drops only the last extension.
            const std::string domain = entry.path().stem().string();
            if (entry.path().extension() != ".json" || !world.keepsProgramDefaults(domain)) continue;
            const DefaultsDomainValues values = world.programDefaults(domain);
            next.programDefaults[domain] = PlistDictionary(values.begin(), values.end());
        }
        next.state.preferences = world.state().preferences;
        next.state.session = world.state().session;
        return nullptr;
    });
    // What the applications did by themselves belongs to the first session.
    next.script.clear();
    // Set after the session was copied above, or the copy would bring the old UUID back. A new
    // login changes this one only, a reboot bootUUID too.
    next.state.session.sessionUUID = freshUUID();
    if (reboot) next.state.session.bootUUID = freshUUID();
    next.state.session.screenLocked = false;
    replaceWorld(std::move(next));
    log(reboot ? "rebooted" : "logged in again");
}

}  // namespace kestrune::sim
