#pragma once

// What could be read back from the tile hosts after a hand-back, folded into one
// verdict, and the wording of the warning about windows left stuck in them.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

struct ExitHandBackWarning {
    struct Window {
        std::string app;
        std::optional<std::string> title;

        friend bool operator==(const Window&, const Window&) = default;
    };

    /// Reading one tile host: found (its members, absent when they could not be
    /// read), gone, or the lookup failed.
    struct Found {
        std::optional<std::vector<Window>> members;
        friend bool operator==(const Found&, const Found&) = default;
    };
    struct Absent {
        friend bool operator==(const Absent&, const Absent&) = default;
    };
    struct Failed {
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    using HostRead = std::variant<Found, Absent, Failed>;

    struct Stuck {
        std::vector<Window> windows;
        friend bool operator==(const Stuck&, const Stuck&) = default;
    };
    struct Clear {
        friend bool operator==(const Clear&, const Clear&) = default;
    };
    struct Unknown {
        friend bool operator==(const Unknown&, const Unknown&) = default;
    };
    using Verdict = std::variant<Stuck, Clear, Unknown>;

    struct Copy {
        std::string title;
        std::string body;
        std::vector<std::string> rows;
        std::optional<std::string> more;

        friend bool operator==(const Copy&, const Copy&) = default;
    };

    /// Any stuck window wins over an inconclusive read; no reads at all are clear.
    static Verdict verdict(const std::vector<HostRead>& reads);
    /// `maxRows` below 0 counts as 0.
    static Copy copy(const std::vector<Window>& windows, int64_t maxRows);
    static bool shouldDismiss(bool otherInstance, double shownFor, double timeout);
};

}  // namespace kestrune
