#include "LogTestSupport.hpp"

#include "KestruneControl/Log/Logger.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrune::testing {

namespace {

constexpr const char* kModeVar = "KESTRUNE_LOG_TEST_CHILD";
constexpr const char* kDirVar = "KESTRUNE_LOG_TEST_DIR";
constexpr const char* kArgVar = "KESTRUNE_LOG_TEST_ARG";

[[noreturn]] void runChild(std::string_view mode) {
    auto settings = SessionLogSettings::inDirectory(std::getenv(kDirVar));
    const std::string argument = std::getenv(kArgVar);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (mode == "crash") {
        const struct rlimit noCore {};
        ::setrlimit(RLIMIT_CORE, &noCore);
        Logger logger(LoggerOptions{.sessionLog = settings, .stderrFD = devNull});
        logger.log(LogLevel::info, "child: about to crash");
        const int signal = std::stoi(argument);
        if (signal == SIGSEGV) {
            void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile char*>(page) = 1;
        } else if (signal == SIGABRT) {
            std::abort();
        } else {
            ::raise(signal);
        }
        ::_exit(90);
    }
    if (mode == "append") {
        settings.lockWait = std::stod(argument);
        settings.installCrashMarker = false;
        Logger logger(LoggerOptions{.sessionLog = settings, .stderrFD = devNull});
        logger.log(LogLevel::info, "child: appended");
        const auto session = logger.session();
        ::_exit(!session ? 2 : session->lockFD ? 3 : session->rotated ? 4 : 0);
    }
    ::_exit(91);
}

// Runs before main in the child, so the test runner never starts there.
[[maybe_unused]] const bool childRan = [] {
    if (const char* mode = std::getenv(kModeVar)) {
        runChild(mode);
    }
    return false;
}();

}  // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-log-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

unsigned modeOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return 0;
    }
    return status.st_mode & 07777;
}

int runLogChild(const std::string& mode, const std::string& directory, const std::string& argument) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("ASAN_OPTIONS=") && !text.starts_with("KESTRUNE_LOG_TEST_")) {
            env.emplace_back(text);
        }
    }
    env.push_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_abort=0:handle_sigfpe=0");
    env.push_back(std::string(kModeVar) + "=" + mode);
    env.push_back(std::string(kDirVar) + "=" + directory);
    env.push_back(std::string(kArgVar) + "=" + argument);
    std::vector<char*> envp;
    for (auto& entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) {
        throw std::runtime_error("posix_spawn failed");
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace kestrune::testing
