#pragma once

// The World's fault switches. Facades declare the operations they let faults
// hit; a record for anything else is refused when it is set, so a misspelt
// switch fails the test that sets it instead of doing nothing.
//
// Safe from any thread.

#include "KestruneRules/Support/Result.hpp"
#include "Sim/Faults/FaultRecord.hpp"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sim {

class Faults {
public:
    explicit Faults(std::vector<FaultOperation> operations);

    /// What is wrong with `record`, or nothing when it can be set.
    std::optional<std::string> check(const FaultRecord& record) const;
    /// Sets `record` at time `now`; refused as `check` says.
    Result<void, std::string> add(FaultRecord record, double now);
    /// The effect of the first record (in the order they were set) that applies
    /// to this call at `now`, counting one of its times.
    std::optional<FaultEffect> hit(std::string_view operation, const FaultSubject& call, double now);
    void clear();
    /// Removes every record on `operation`.
    void clear(std::string_view operation);
    /// No record is set: a call can skip building its subject.
    bool empty() const;
    /// Whether any record for `operation` is set, so a call that would ask
    /// many times (once per list entry) can skip asking.
    bool armedFor(std::string_view operation) const;

    const std::vector<FaultOperation>& operations() const { return operations_; }
    /// The records still in force at `now`, as records that, set then, act
    /// alike: the calls they still hit, the wait and the time left.
    std::vector<FaultRecord> standing(double now) const;

private:
    struct Armed {
        FaultRecord record;
        double from = 0;
        double until = 0;
        std::optional<std::uint64_t> remaining;
    };

    const FaultOperation* find(std::string_view name) const;

    std::vector<FaultOperation> operations_;
    mutable std::mutex mutex_;
    std::vector<Armed> armed_;
    std::atomic<std::size_t> armedCount_{0};
};

}  // namespace kestrune::sim
