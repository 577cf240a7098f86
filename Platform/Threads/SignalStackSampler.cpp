#include "Platform/Threads/SignalStackSampler.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>

#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace kestrune {

namespace {

struct SignalSampleRecord {
    std::mutex ownerMutex;
    const SignalStackSampler* owner = nullptr;
    // Set at start, before the handler can run; read by it.
    pid_t tid = 0;
    std::uintptr_t low = 0;
    std::uintptr_t high = 0;
    bool handlerInstalled = false;
    sem_t answered;
    bool semaphoreMade = false;
    // The sample asked for and the last one the handler filled.
    std::atomic<std::uint64_t> requested{0};
    std::atomic<std::uint64_t> filled{0};
    StackSampler::Frames frames{};
    std::size_t count = 0;
};

SignalSampleRecord& signalSampleRecord() {
    static SignalSampleRecord record;
    return record;
}

int samplingSignal() { return SIGRTMIN + 3; }

// The word at the interrupted stack pointer: the caller's return address in a
// leaf without a frame; read in place, as the walk reads.
__attribute__((no_sanitize("address"))) std::uintptr_t wordAtStackPointer(std::uintptr_t sp, std::uintptr_t low,
                                                                         std::uintptr_t high) noexcept {
    if (sp < low || sp % 8 != 0 || sp >= high || high - sp < sizeof(std::uintptr_t)) return 0;
    return *reinterpret_cast<const volatile std::uintptr_t*>(sp);
}

void sampleHandler(int, siginfo_t*, void* context) {
    const int savedErrno = errno;
    SignalSampleRecord& record = signalSampleRecord();
    const std::uint64_t generation = record.requested.load(std::memory_order_acquire);
    if (generation == record.filled.load(std::memory_order_acquire)) {
        errno = savedErrno;
        return;
    }
    const auto* uc = static_cast<const ucontext_t*>(context);
    std::uintptr_t pc = 0, link = 0, fp = 0;
#if defined(__x86_64__)
    pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    fp = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RBP]);
    link = wordAtStackPointer(static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]), record.low, record.high);
#elif defined(__aarch64__)
    pc = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
    link = static_cast<std::uintptr_t>(uc->uc_mcontext.regs[30]);
    fp = static_cast<std::uintptr_t>(uc->uc_mcontext.regs[29]);
#else
    (void)uc;
#endif
    record.count = walkFrameChain(pc, link, fp, record.low, record.high, record.frames);
    record.filled.store(generation, std::memory_order_release);
    sem_post(&record.answered);
    errno = savedErrno;
}

}  // namespace

void SignalStackSampler::start() {
    SignalSampleRecord& record = signalSampleRecord();
    std::lock_guard lock(record.ownerMutex);
    if (record.owner && record.owner != this) return;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* address = nullptr;
    std::size_t size = 0;
    const bool bounds = pthread_attr_getstack(&attributes, &address, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!bounds) return;
    if (!record.semaphoreMade) {
        if (sem_init(&record.answered, 0, 0) != 0) return;
        record.semaphoreMade = true;
    }
    record.tid = static_cast<pid_t>(syscall(SYS_gettid));
    record.low = reinterpret_cast<std::uintptr_t>(address);
    record.high = record.low + size;
    if (!record.handlerInstalled) {
        struct sigaction action {};
        action.sa_sigaction = sampleHandler;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        if (sigaction(samplingSignal(), &action, nullptr) != 0) return;
        record.handlerInstalled = true;
    }
    record.owner = this;
    owner_ = true;
}

SignalStackSampler::~SignalStackSampler() {
    if (!owner_) return;
    SignalSampleRecord& record = signalSampleRecord();
    std::lock_guard lock(record.ownerMutex);
    // The handler stays: a signal still on its way then finds nothing asked,
    // where the default action of a real-time signal would end the process.
    record.owner = nullptr;
    record.tid = 0;
}

StackSampler::SampleResult SignalStackSampler::sample(Frames& frames) {
    if (!owner_) return {};
    SignalSampleRecord& record = signalSampleRecord();
    std::lock_guard lock(record.ownerMutex);
    // A late answer to an earlier sample may have left a count behind.
    while (sem_trywait(&record.answered) == 0) {
    }
    const std::uint64_t generation = record.requested.load(std::memory_order_relaxed) + 1;
    record.requested.store(generation, std::memory_order_release);
    // By thread id: a thread that has ended answers ESRCH, where a stale
    // pthread_t would be undefined.
    if (syscall(SYS_tgkill, getpid(), record.tid, samplingSignal()) != 0) {
        record.filled.store(generation, std::memory_order_release);
        return {};
    }
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_nsec += 100'000'000;
    if (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1'000'000'000;
    }
    for (;;) {
        if (sem_timedwait(&record.answered, &deadline) != 0) {
            if (errno == EINTR) continue;
            // No answer in time: a handler that runs later finds this sample given up.
            record.filled.store(generation, std::memory_order_release);
            return {};
        }
        if (record.filled.load(std::memory_order_acquire) == generation) break;
    }
    frames = record.frames;
    return SampleResult{true, record.count};
}

}  // namespace kestrune
