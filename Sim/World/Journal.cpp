#include "Sim/World/Journal.hpp"

#include "Sim/Accessibility/AXValues.hpp"
#include "Sim/World/JournalCoding.hpp"
#include "Sim/World/LineText.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace kestrune::sim {

std::string JournalValue::text() const {
    if (const auto* written = std::get_if<std::string>(&value)) return *written;
    return axValueText(std::get<AXValue>(value));
}

JournalView::JournalView(const JournalValue& value) : view(std::string_view()) {
    if (const auto* written = std::get_if<std::string>(&value.value)) view = std::string_view(*written);
    else view = &std::get<AXValue>(value.value);
}

std::string JournalEntry::text() const {
    std::string out = numberText(time) + " pid " + std::to_string(pid) + " ";
    if (!lane.empty()) out += "[" + lane + "] ";
    out += method;
    out += "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) out += (i ? ", " : "") + arguments[i].text();
    out += ") -> " + result.text();
    if (seconds != 0) out += " took " + numberText(seconds);
    if (fault) out += " fault " + *fault;
    return out;
}

namespace {

constexpr std::size_t firstJournalChunk = std::size_t{1} << 16;
constexpr std::size_t hugePage = std::size_t{1} << 21;
constexpr std::size_t largestJournalChunk = 4 * hugePage;

}  // namespace

Journal::Chunk Journal::newChunk(std::size_t size) {
    // A long journal spends most of its recording faulting in fresh pages; its
    // large chunks ask for huge pages, which cost one fault where small ones cost 512.
    const bool huge = size >= hugePage;
    if (huge) size = (size + hugePage - 1) / hugePage * hugePage;
    void* bytes = huge ? std::aligned_alloc(hugePage, size) : std::malloc(size);
    if (!bytes) throw std::bad_alloc();
    if (huge) madvise(bytes, size, MADV_HUGEPAGE);  // a hint: without it the chunk works as well
    return {std::unique_ptr<char, FreeBytes>(static_cast<char*>(bytes)), size, 0};
}

void Journal::record(const JournalRecord& call) {
    if (!enabled()) return;
    std::lock_guard lock(mutex_);
    recordLocked(call);
}

void Journal::recordLocked(const JournalRecord& call) {
    // Written where the last chunk has room, else into a new one: a small first
    // one, as most worlds journal little, then huge pages, twice as many as the
    // last (up to a bound) and as many as the entry needs. Growing through mid
    // sizes would fault in a journal page by page.
    std::size_t size = chunks_.empty() ? firstJournalChunk
                                       : std::clamp(chunks_.back().size * 2, hugePage, largestJournalChunk);
    for (;; size *= 2) {
        if (!chunks_.empty()) {
            Chunk& chunk = chunks_.back();
            const std::span<char> room(chunk.bytes.get() + chunk.used, chunk.size - chunk.used);
            if (const std::size_t written = encodeJournalEntry(call, last_, values_, room)) {
                chunk.used += written;
                return;
            }
            if (chunk.used == 0) chunks_.pop_back();  // too small even alone
        }
        chunks_.push_back(newChunk(size));
    }
}

template <class Visit>
void Journal::eachEntry(Visit&& visit) const {
    std::optional<JournalHeader> last;
    for (const Chunk& chunk : chunks_) {
        std::string_view bytes(chunk.bytes.get(), chunk.used);
        while (!bytes.empty()) visit(decodeJournalEntry(bytes, last, values_));
    }
}

void Journal::record(const JournalEntry& entry) {
    if (!enabled()) return;
    const std::vector<JournalView> arguments(entry.arguments.begin(), entry.arguments.end());
    JournalRecord call;
    call.time = entry.time;
    call.pid = entry.pid;
    call.method = entry.method;
    call.arguments = arguments;
    call.result = entry.result;
    call.seconds = entry.seconds;
    if (entry.fault) call.fault = *entry.fault;
    std::lock_guard lock(mutex_);
    // A run of one lane is known by where its name lies: the entry's own
    // string does not outlive this call, the kept copy does.
    if (!entry.lane.empty()) call.lane = values_.bytes(values_.keep(entry.lane));
    recordLocked(call);
}

std::vector<JournalEntry> Journal::entries() const {
    std::lock_guard lock(mutex_);
    std::vector<JournalEntry> out;
    eachEntry([&](JournalEntry entry) { out.push_back(std::move(entry)); });
    return out;
}

std::vector<JournalEntry> Journal::entries(Pid pid) const {
    std::lock_guard lock(mutex_);
    std::vector<JournalEntry> out;
    eachEntry([&](JournalEntry entry) {
        if (entry.pid == pid) out.push_back(std::move(entry));
    });
    return out;
}

std::string Journal::text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    eachEntry([&](const JournalEntry& entry) { out += entry.text() + "\n"; });
    return out;
}

}  // namespace kestrune::sim
