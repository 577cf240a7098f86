#include "Kestrune/Pointer/TapThread.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/Threads/Waits.hpp"

namespace kestrune {

void TapThread::start(Executors& executors, Logger& logger, const std::shared_ptr<TapEngine>& engine) {
    if (threadStarted_) return;
    threadStarted_ = true;
    // The body holds the engine; a thread whose tap failed has already returned.
    thread_ = executors.spawnThread(name_, stackBytes, [engine](RunLoop& loop) { TapEngine::run(engine, loop); });
    logger.log(LogLevel::info, startLine_);
}

}  // namespace kestrune
