#pragma once

// Caps the requests that are admitted and not yet answered: per connection and
// over the whole server. A refused admission changes nothing; every complete()
// must match an earlier successful admit().

#include <cstdint>
#include <map>

namespace kestrune {

struct ControlRequestBudget {
    ControlRequestBudget(int64_t maxPerConnection, int64_t maxOutstanding)
        : maxPerConnection_(maxPerConnection), maxOutstanding_(maxOutstanding) {}

    /// Reserves one slot for the connection when both limits allow (the
    /// per-connection limit is tested first).
    bool admit(uint64_t connection);
    /// Releases one slot of the connection.
    void complete(uint64_t connection);

    int64_t maxPerConnection() const { return maxPerConnection_; }
    int64_t maxOutstanding() const { return maxOutstanding_; }
    int64_t outstanding() const { return outstanding_; }
    /// Admitted and not yet completed, per connection; an entry exists only while its count is at least 1.
    const std::map<uint64_t, int64_t>& inFlight() const { return inFlight_; }

private:
    int64_t maxPerConnection_;
    int64_t maxOutstanding_;
    int64_t outstanding_ = 0;
    std::map<uint64_t, int64_t> inFlight_;
};

}  // namespace kestrune
