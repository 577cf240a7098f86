/*
 * Handles activities and the launching of tools for the client. Activities and launchTool go to
 * the World, while runTool settles its answer first and then posts the work to the caller's
 * executor. Only one exact argument shape reaches runShellScript, which starts a real shell and
 * blocks until it has ended; other outcomes are scripted or refused.
 */
#include "Sim/Host/LocalProcessInfo.hpp"

#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrune::sim {

namespace {

// Digits come out lowest first, so each is put at the front. The loop body runs at least once,
// which makes 0 read "0x0"; 255 reads "0xFF".
std::string hexOptions(std::uint64_t options) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), digits[options & 0xF]);
        options >>= 4;
    } while (options != 0);
    return "0x" + out;
}

std::string joinedArguments(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& argument : arguments) out += (out.empty() ? "" : " ") + quotedText(argument);
    return out;
}

// The one tool the simulated Mac runs, and the only script it runs it with:
// the shell script in item 1 of argv, with items 2 and 3 as its parameters.
constexpr std::string_view simulatedScriptRunner = "/usr/bin/osascript";
constexpr std::string_view privilegedShellApplet =
    "on run argv\n"
    " do shell script \"/bin/sh -c \" & quoted form of item 1 of argv & \" sh \" & quoted form of item 2 of argv & "
    "\" \" & quoted form of item 3 of argv with administrator privileges\n"
    "end run";

// `/bin/sh -c script sh first second` as this process's user, with the
// runner's plain environment: standard input and output the null device,
// standard error read to its end, then the exit status.
ToolRun runShellScript(const std::string& script, const std::string& first, const std::string& second) {
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child, apart from the copy that adddup2 places
    // on descriptor 2. A failure here is reported as a launch error with no status.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {std::nullopt, {}, std::strerror(errno)};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    // The child starts with the default signal actions, whatever this process ignores.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // A spawned child would otherwise inherit the calling thread's blocked signals.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags posix_spawn ignores the signal sets stored in the attributes.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string shell = "/bin/sh", dashC = "-c", name = "sh";
    // posix_spawn takes pointers to mutable characters, so the const parameters are copied into
    // strings that live until the call returns.
    std::string scriptText = script, firstText = first, secondText = second;
    char* argv[] = {shell.data(), dashC.data(), scriptText.data(), name.data(), firstText.data(), secondText.data(),
                    nullptr};
    std::string path = "PATH=/usr/bin:/bin:/usr/sbin:/sbin";
    // This is the child's whole environment; nothing is inherited from the current process.
    char* environment[] = {path.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/bin/sh", &actions, &attributes, argv, environment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeEnds[1]);
    // posix_spawn returns the error number itself, so that is what gets described, not errno.
    if (spawned != 0) {
        ::close(pipeEnds[0]);
        return {std::nullopt, {}, std::strerror(spawned)};
    }
    ToolRun run;
    char buffer[4096];
    // Reading goes on until every write end is closed, which is why the parent has closed its own
    // by now. It must come before waitpid: a child that fills the pipe would block, and waiting
    // for it first would never end. A read interrupted by a signal is tried again.
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0) run.standardError.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit code is passed on as it is. Death by a signal becomes 128 plus its number, as shells
    // report it, so signal 9 gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return run;
}

}  // namespace

ActivityToken LocalProcessInfo::beginActivity(std::uint64_t options, std::string reason) {
    PlatformCall call(world_, caller_, "process.beginActivity", {});
    // Quoted before the reason is moved into the World.
    const std::string reasonText = quotedText(reason);
    const ActivityToken token = world_.beginActivity(caller_.pid, options, std::move(reason));
    if (call.journalled()) call.finish({hexOptions(options), reasonText}, std::to_string(token));
    return token;
}

void LocalProcessInfo::endActivity(ActivityToken token) {
    PlatformCall call(world_, caller_, "process.endActivity", {});
    world_.endActivity(caller_.pid, token);
    if (call.journalled()) call.finish({std::to_string(token)}, "done");
}

ToolLaunch LocalProcessInfo::launchTool(std::string path, std::vector<std::string> arguments) {
    // Faults can be matched on the path and on the first argument, which is empty when there are
    // no arguments.
    PlatformCall call(world_, caller_, "process.launchTool",
                      {{"path", path}, {"argument", arguments.empty() ? std::string() : arguments.front()}});
    ToolLaunch launch;
    if (call.hit(FaultEffectKind::error)) {
        launch.error = "The operation couldn\u2019t be completed. (NSPOSIXErrorDomain error " +
                       std::to_string(call.effect()->code) + ".)";
    } else if (call.hit(FaultEffectKind::value) && call.effect()->value->asString()) {
        launch.error = *call.effect()->value->asString();
    } else {
        // The World decides whether the tool starts; a launch without a pid is journalled as
        // refused, with its error.
        launch = world_.launchTool(caller_.pid, path, arguments);
    }
    if (call.journalled())
        call.finish({quotedText(path), joinedArguments(arguments)},
                    launch.pid ? "pid " + std::to_string(*launch.pid) : "refused: " + launch.error);
    return launch;
}

void LocalProcessInfo::runTool(std::string path, std::vector<std::string> arguments, Executor& executor,
                               std::function<void(ToolRun)> done) {
    PlatformCall call(world_, caller_, "process.runTool", {{"path", path}});
    // Stays empty only when the script is really to be run; otherwise it holds the scripted result
    // or the refusal.
    std::optional<ToolRun> answered;
    if (call.hit(FaultEffectKind::error)) {
        answered = ToolRun{std::nullopt, {},
                           "The operation couldn\u2019t be completed. (NSPOSIXErrorDomain error " +
                               std::to_string(call.effect()->code) + ".)"};
    } else if (call.hit(FaultEffectKind::value)) {
        // Missing or unreadable fields keep their defaults, status 0 and empty standard error. A
        // status outside the 32-bit range is clamped, not wrapped.
        ToolRun scripted{0, {}, {}};
        if (const auto* fields = call.effect()->value->asDictionary()) {
            if (auto found = fields->find("status"); found != fields->end())
                if (auto status = found->second.integerReading())
                    scripted.status = static_cast<int>(std::clamp<std::int64_t>(*status, INT32_MIN, INT32_MAX));
            if (auto found = fields->find("stderr"); found != fields->end())
                if (const auto* text = found->second.asString()) scripted.standardError = *text;
        }
        answered = std::move(scripted);
    } else if (path != simulatedScriptRunner || arguments.size() != 5 || arguments[0] != "-e" ||
               arguments[1] != privilegedShellApplet) {
        answered = ToolRun{std::nullopt, {}, "not allowed on the simulated Mac"};
    }
    // Journalled before the work is posted, so a real run is entered as "runs" and its exit status
    // is not part of the line.
    if (call.journalled())
        call.finish({quotedText(path), joinedArguments(arguments)},
                    answered ? (answered->status ? "status " + std::to_string(*answered->status)
                                                 : "refused: " + answered->launchError)
                             : std::string("runs"));
    // Every outcome, refusals included, reaches done through the executor. The task owns its data
    // because it may run after this call has returned. Indices 2 to 4 exist whenever answered is
    // empty, since the shape check required five arguments.
    executor.post([answered = std::move(answered), arguments = std::move(arguments), done = std::move(done)] {
        done(answered ? *answered : runShellScript(arguments[2], arguments[3], arguments[4]));
    });
}

}  // namespace kestrune::sim
