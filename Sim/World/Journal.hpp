#pragma once

// Every platform call a client makes, in the order made: when (the World's
// uptime as the call began), who, what with which arguments, what came back,
// how long it took and which fault hit it. Arguments and results are kept as
// values and written only when the journal is read, so recording a call costs
// little; their text is one line (quotedText() strings, plistText() values),
// so a title holding a line break never breaks a line of text().
//
// A call is recorded from views of what the caller holds, packed at once, so
// recording copies nothing into temporaries; a value that is not short is
// kept once however often calls repeat it.
//
// Safe from any thread.

#include "Platform/Accessibility/AXValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Sim/World/JournalValues.hpp"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrune::sim {

/// An argument or result: text already written, or a value written as
/// axValueText() does when the journal is read.
struct JournalValue {
    std::variant<std::string, AXValue> value;

    JournalValue(std::string text) : value(std::move(text)) {}  // NOLINT: texts convert implicitly
    JournalValue(const char* text) : value(std::string(text)) {}  // NOLINT
    JournalValue(AXValue v) : value(std::move(v)) {}  // NOLINT

    std::string text() const;
    friend bool operator==(const JournalValue&, const JournalValue&) = default;
};

struct JournalEntry {
    double time = 0;
    Pid pid = 0;
    /// The simulated thread that made the call ("main 812", a spawned
    /// thread's name); empty for a call made outside every lane.
    std::string lane;
    /// A static name: "defaults.value", "ax.copyAttribute", ...
    std::string_view method;
    std::vector<JournalValue> arguments;
    JournalValue result{std::string()};
    /// Simulated seconds the call took.
    double seconds = 0;
    /// The effect of the fault that hit the call.
    std::optional<std::string> fault;

    /// "1000.5 pid 812 defaults.value("com.apple.dock", "autohide") -> true",
    /// then " took 0.25" and " fault latency:0.25" when they apply; a call
    /// made on a lane names it after the pid: "1000.5 pid 812 [main 812] ...".
    std::string text() const;
    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

/// An argument or result as a call records it: a view, valid until record()
/// returns. It reads back as a JournalValue: text as text, a value as itself,
/// a list of names or of values as an AXArray.
struct JournalView {
    std::variant<std::string_view, const AXValue*, std::span<const std::string>, std::span<const AXValue>> view;

    JournalView(std::string_view text) : view(text) {}  // NOLINT: views convert implicitly
    JournalView(const char* text) : view(std::string_view(text)) {}  // NOLINT
    JournalView(const std::string& text) : view(std::string_view(text)) {}  // NOLINT
    JournalView(const AXValue& value) : view(&value) {}  // NOLINT
    JournalView(std::span<const std::string> names) : view(names) {}  // NOLINT
    JournalView(std::span<const AXValue> values) : view(values) {}  // NOLINT
    JournalView(const JournalValue& value);  // NOLINT
};

/// A call as it is recorded, its values as views.
struct JournalRecord {
    double time = 0;
    Pid pid = 0;
    /// The lane's name, kept by reference while the lane lives (its bytes are
    /// known by where they lie, as a method's).
    std::string_view lane;
    /// A static name, kept by reference.
    std::string_view method;
    std::span<const JournalView> arguments;
    JournalView result{std::string_view()};
    double seconds = 0;
    std::optional<std::string_view> fault;
};

/// The leading fields of an entry. Calls come in runs (one client, one method,
/// at one moment), so an entry writes each only when it differs from the
/// entry before.
struct JournalHeader {
    double time = 0;
    Pid pid = 0;
    /// The method's number among the journal's methods.
    std::uint32_t method = 0;
    /// The lane's name among the journal's kept values, plus one; 0 for none.
    std::uint32_t lane = 0;
    /// The name it was recorded from, to know a run of calls of one lane.
    std::string_view laneName;
};

class Journal {
public:
    /// Off, calls are not recorded (benchmarks compare the two). On by default.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_.load(std::memory_order_relaxed); }

    void record(const JournalRecord& call);
    /// The same, from an entry that holds its values.
    void record(const JournalEntry& entry);
    std::vector<JournalEntry> entries() const;
    /// One client's calls.
    std::vector<JournalEntry> entries(Pid pid) const;
    /// Every entry's text, one a line.
    std::string text() const;

private:
    struct FreeBytes {
        void operator()(char* bytes) const { std::free(bytes); }
    };
    struct Chunk {
        std::unique_ptr<char, FreeBytes> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    static Chunk newChunk(std::size_t size);
    // With the lock held.
    void recordLocked(const JournalRecord& call);
    // Every entry, decoded in order; call with the lock held.
    template <class Visit>
    void eachEntry(Visit&& visit) const;

    std::atomic<bool> enabled_{true};
    mutable std::mutex mutex_;
    // Entries packed as bytes one after another, in chunks that never move.
    std::vector<Chunk> chunks_;
    JournalValues values_;
    // The header of the last entry written.
    std::optional<JournalHeader> last_;
};

}  // namespace kestrune::sim
