// Lines per second through the program log with the session log on, from one
// thread and from four at once. Standard error goes to /dev/null (a terminal
// would measure the terminal); the session log is a real file in a temporary
// directory, never the one in /tmp.

#include "KestruneControl/Log/Logger.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace log_bench {

struct BenchLog {
    BenchLog() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrune-log-bench-XXXXXX").string();
        directory = ::mkdtemp(pattern.data()) ? pattern : std::string();
        devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        auto settings = kestrune::SessionLogSettings::inDirectory(directory);
        settings.installCrashMarker = false;
        logger = std::make_unique<kestrune::Logger>(kestrune::LoggerOptions{.sessionLog = settings, .stderrFD = devNull});
        logger->log(kestrune::LogLevel::info, "bench: session begun");
    }
    ~BenchLog() {
        logger.reset();
        ::close(devNull);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    std::string directory;
    int devNull = -1;
    std::unique_ptr<kestrune::Logger> logger;
};

BenchLog& benchLog() {
    static BenchLog log;
    return log;
}

void BM_LogLine(benchmark::State& state) {
    auto& logger = *benchLog().logger;
    const std::string message = "tileHost: placed window 4242 at x=1280 y=0 w=960 h=1080 on space 7";
    for (auto _ : state) {
        logger.log(kestrune::LogLevel::info, message);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(log_bench::BM_LogLine)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace log_bench
