#pragma once

// The one harness of the randomised sequences. A sequence gives it its steps
// (a kind and up to three numbers drawn from the seed), a run that applies one
// step at a time and names the first promise the program broke (`check`,
// empty when all hold), and what must hold before the first step and after the
// last. The harness plays each seed on a fresh run; a failure is said at once,
// its sequence shortened by replaying it without runs of steps, and reported
// the same way for every sequence: the seed, the step, the shortest failing
// sequence, in the words `readSequence` takes back.
//
// KESTRUNE_RANDOM_SEED runs that one seed, with KESTRUNE_RANDOM_STEPS steps;
// KESTRUNE_RANDOM_REPLAY replays the steps a file holds (a printed sequence) on
// the run of KESTRUNE_RANDOM_SEED (1 when unset) and shortens them further when
// they still fail. Shortening stops after KESTRUNE_RANDOM_SHRINK_SECONDS (300).
// KESTRUNE_RANDOM_TRACE prints each step and the log lines it wrote,
// KESTRUNE_RANDOM_LOG the program's log of a failing run and
// KESTRUNE_RANDOM_JOURNAL the simulated Mac's journal of it (a run that wants it
// kept turns the journal on itself).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kestrune {

/// A scenario of macOS 15.3 moved to macOS 27, where the windows of the strip are hosted.
inline std::string onMacOS27(std::string scenario) {
    const std::string os = R"("major": 15, "minor": 3)";
    scenario.replace(scenario.find(os), os.size(), R"("major": 27)");
    return scenario;
}

/// A sequence's scenario for a seed: as it is for odd seeds, on macOS 27 for even ones.
inline std::string hostedOnEvenSeeds(std::string_view scenario, std::uint64_t seed) {
    return seed % 2 == 0 ? onMacOS27(std::string(scenario)) : std::string(scenario);
}

/// One step of a randomised sequence: what it does and the numbers it draws on.
template <class Kind>
struct SequenceStep {
    Kind kind{};
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
};

/// What a sequence gives the harness. `Run` applies a step (`apply(const
/// Step&)`) and names the first broken promise (`std::string check()`).
template <class Run, class Kind>
struct RandomisedSequence {
    using Step = SequenceStep<Kind>;
    /// The kinds' names, in the order of their values: a step is printed and
    /// read back as "name(a,b,c)".
    std::span<const char* const> kinds{};
    /// A seed's steps.
    std::function<std::vector<Step>(std::uint64_t seed, std::size_t count)> generate{};
    /// The ordinary run: these seeds of `steps` steps each. One seed asked for
    /// by KESTRUNE_RANDOM_SEED runs `seedSteps` unless KESTRUNE_RANDOM_STEPS says.
    std::vector<std::uint64_t> seeds{};
    std::size_t steps = 30;
    std::size_t seedSteps = 60;
    /// A fresh run for a seed; unset, `Run(seed)` (or `Run()`).
    std::function<std::unique_ptr<Run>(std::uint64_t seed)> start{};
    /// Whether `check` holds before the first step too.
    bool checkFirst = false;
    /// What else must hold before the first step (the program started as
    /// the sequence needs it); empty when it does.
    std::function<std::string(Run&)> ready{};
    /// What must hold once the last step has run (a quit's hand-back, the
    /// last send landed); empty when it does.
    std::function<std::string(Run&)> finish{};
    /// After a seed of at least `coveredFrom` steps held: that it did what it
    /// is for (gtest expectations, each naming `label`).
    std::function<void(Run&, const std::string& label)> covered{};
    std::size_t coveredFrom = 20;
    /// Words printed after a step (a command's name, say); reading skips them.
    std::function<std::string(const Step&)> note{};
};

/// Where a play broke a promise.
struct SequenceFailure {
    /// The steps applied by then: 0 before the first step.
    std::size_t applied = 0;
    /// The steps all ran and what must hold at the end did not.
    bool atEnd = false;
    std::string problem;

    std::string where(std::size_t count) const {
        if (atEnd) return "at the end of " + std::to_string(count) + " steps";
        if (applied == 0) return "before the first step";
        return "after step " + std::to_string(applied - 1) + " of " + std::to_string(count);
    }
};

template <class Run, class Kind>
std::string describeSequence(const RandomisedSequence<Run, Kind>& sequence,
                             std::span<const SequenceStep<Kind>> steps) {
    std::ostringstream out;
    for (const auto& step : steps) {
        const auto kind = static_cast<std::size_t>(step.kind);
        out << (kind < sequence.kinds.size() ? sequence.kinds[kind] : "?") << "(" << step.a;
        // Numbers left at zero read back as zero.
        if (step.b != 0 || step.c != 0) out << "," << step.b;
        if (step.c != 0) out << "," << step.c;
        out << ")";
        if (sequence.note)
            if (const std::string note = sequence.note(step); !note.empty()) out << "=" << note;
        out << " ";
    }
    return out.str();
}

/// Steps as `describeSequence` writes them; words that name no kind are skipped.
template <class Run, class Kind>
std::vector<SequenceStep<Kind>> readSequence(const RandomisedSequence<Run, Kind>& sequence, std::string_view text) {
    std::vector<SequenceStep<Kind>> steps;
    std::istringstream in{std::string(text)};
    std::string token;
    while (in >> token) {
        const auto open = token.find('(');
        if (open == std::string::npos) continue;
        const auto kind = std::find(sequence.kinds.begin(), sequence.kinds.end(), token.substr(0, open));
        if (kind == sequence.kinds.end()) continue;
        SequenceStep<Kind> step{static_cast<Kind>(kind - sequence.kinds.begin())};
        std::istringstream numbers(token.substr(open + 1));
        char comma = 0;
        numbers >> step.a >> comma >> step.b >> comma >> step.c;
        steps.push_back(step);
    }
    return steps;
}

namespace sequence_harness {

inline bool asked(const char* variable) { return std::getenv(variable) != nullptr; }

template <class Run>
std::vector<std::string> logOf(Run& run) {
    if constexpr (requires { run.program.context->logger().tailSnapshot(); })
        return run.program.context ? run.program.context->logger().tailSnapshot() : std::vector<std::string>{};
    else
        return {};
}

inline void printLines(const std::vector<std::string>& lines, std::size_t from) {
    for (std::size_t at = from; at < lines.size(); ++at) {
        std::cerr << lines[at];
        if (lines[at].empty() || lines[at].back() != '\n') std::cerr << '\n';
    }
}

/// The log lines written since `last`, the last one printed before; the
/// tail drops its oldest lines once full.
inline void printNewLines(const std::vector<std::string>& lines, std::string& last) {
    std::size_t at = 0;
    if (!last.empty())
        for (std::size_t back = lines.size(); back > 0; --back)
            if (lines[back - 1] == last) {
                at = back;
                break;
            }
    printLines(lines, at);
    if (!lines.empty()) last = lines.back();
}

template <class Run, class Kind>
std::unique_ptr<Run> start(const RandomisedSequence<Run, Kind>& sequence, std::uint64_t seed) {
    if (sequence.start) return sequence.start(seed);
    if constexpr (std::is_constructible_v<Run, std::uint64_t>)
        return std::make_unique<Run>(seed);
    else if constexpr (std::is_default_constructible_v<Run>)
        return std::make_unique<Run>();
    else
        throw std::logic_error("a run made of more than its seed needs the sequence's start");
}

}  // namespace sequence_harness

/// Plays the steps on a fresh run; the first broken promise, or nothing.
/// `held` looks at the run when every promise held.
template <class Run, class Kind>
std::optional<SequenceFailure> playSequenceOnce(const RandomisedSequence<Run, Kind>& sequence,
                                                std::span<const SequenceStep<Kind>> steps, std::uint64_t seed,
                                                const std::function<void(Run&)>& held = {}) {
    using namespace sequence_harness;
    const auto run = sequence_harness::start(sequence, seed);
    const auto broke = [&](std::size_t applied, bool atEnd, std::string problem) {
        if (asked("KESTRUNE_RANDOM_LOG")) printLines(logOf(*run), 0);
        if constexpr (requires { run->program.world.journal().text(); })
            if (asked("KESTRUNE_RANDOM_JOURNAL")) std::cerr << run->program.world.journal().text();
        return SequenceFailure{applied, atEnd, std::move(problem)};
    };
    std::string problem = sequence.checkFirst ? run->check() : std::string();
    if (problem.empty() && sequence.ready) problem = sequence.ready(*run);
    if (!problem.empty()) return broke(0, false, std::move(problem));

    const bool trace = asked("KESTRUNE_RANDOM_TRACE");
    std::string lastTraced;
    const auto began = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // A long run says how far it got, so one stopped by a time-out still tells.
        if (steps.size() >= 10'000 && i % 2'500 == 0 && i > 0)
            std::cerr << "step " << i << " of " << steps.size() << " after "
                      << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began)
                             .count()
                      << " s" << std::endl;
        if (trace) std::cerr << "== step " << i << " " << describeSequence(sequence, steps.subspan(i, 1)) << std::endl;
        run->apply(steps[i]);
        if (trace) printNewLines(logOf(*run), lastTraced);
        if (std::string broken = run->check(); !broken.empty()) return broke(i + 1, false, std::move(broken));
    }
    if (sequence.finish)
        if (std::string broken = sequence.finish(*run); !broken.empty())
            return broke(steps.size(), true, std::move(broken));
    if (held) held(*run);
    return std::nullopt;
}

/// Drops runs of steps, halving their length down to single steps, while the
/// sequence still fails; the failing step stays last. Each try replays from
/// the start, so a long failing prefix may come back only partly shortened.
template <class Run, class Kind>
std::vector<SequenceStep<Kind>> shortenSequence(const RandomisedSequence<Run, Kind>& sequence,
                                                std::vector<SequenceStep<Kind>> steps, std::uint64_t seed,
                                                std::chrono::steady_clock::time_point deadline) {
    for (std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2);; chunk /= 2) {
        for (std::size_t i = 0; i + 1 < steps.size();) {
            if (std::chrono::steady_clock::now() > deadline) return steps;
            const std::size_t end = std::min(i + chunk, steps.size() - 1);
            auto shorter = steps;
            shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i),
                          shorter.begin() + static_cast<std::ptrdiff_t>(end));
            if (const auto failure = playSequenceOnce<Run, Kind>(sequence, shorter, seed)) {
                if (!failure->atEnd) shorter.resize(failure->applied);
                steps = std::move(shorter);
            } else {
                i = end;
            }
        }
        if (chunk <= 1) return steps;
    }
}

/// Plays the steps; a failure is reported with the shortest failing sequence
/// found. `held` looks at the run when every promise held.
template <class Run, class Kind>
void playSequenceSteps(const RandomisedSequence<Run, Kind>& sequence, const std::vector<SequenceStep<Kind>>& steps,
                       const std::string& label, std::uint64_t seed, const std::function<void(Run&)>& held = {}) {
    const auto failure = playSequenceOnce<Run, Kind>(sequence, steps, seed, held);
    if (!failure) return;
    // Said at once: shortening a long run can take as long again.
    std::cerr << label << ": " << failure->problem << " " << failure->where(steps.size()) << std::endl;
    const std::vector<SequenceStep<Kind>> failing(
        steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(failure->atEnd ? steps.size() : failure->applied));
    const char* budget = std::getenv("KESTRUNE_RANDOM_SHRINK_SECONDS");
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(budget ? std::strtoll(budget, nullptr, 10) : 300);
    const auto shortest = failing.empty() ? failing : shortenSequence(sequence, failing, seed, deadline);
    // Unshortened, the failure is the one already seen: no need to replay it.
    const auto last =
        shortest.size() == failing.size() ? failure : playSequenceOnce<Run, Kind>(sequence, shortest, seed);
    ADD_FAILURE() << label << ": " << failure->problem << " " << failure->where(steps.size())
                  << "\nshortest failing sequence (" << (last ? last->problem : std::string("no longer fails"))
                  << "): " << describeSequence<Run, Kind>(sequence, shortest);
}

/// Plays steps written as a failure prints them.
template <class Run, class Kind>
void playSequenceText(const RandomisedSequence<Run, Kind>& sequence, std::string_view text, const std::string& label,
                      std::uint64_t seed = 1) {
    const auto steps = readSequence(sequence, text);
    ASSERT_FALSE(steps.empty()) << label << ": no steps of this sequence in \"" << text << "\"";
    playSequenceSteps(sequence, steps, label, seed);
}

/// The ordinary run's seeds, or the one seed or replay the variables ask for.
template <class Run, class Kind>
void playSequence(const RandomisedSequence<Run, Kind>& sequence) {
    const char* seedText = std::getenv("KESTRUNE_RANDOM_SEED");
    if (const char* replay = std::getenv("KESTRUNE_RANDOM_REPLAY")) {
        std::ifstream in(replay);
        std::ostringstream text;
        text << in.rdbuf();
        playSequenceText(sequence, text.str(), replay, seedText ? std::strtoull(seedText, nullptr, 10) : 1);
        return;
    }
    std::vector<std::uint64_t> seeds = sequence.seeds;
    std::size_t count = sequence.steps;
    if (seedText) {
        seeds = {std::strtoull(seedText, nullptr, 10)};
        const char* steps = std::getenv("KESTRUNE_RANDOM_STEPS");
        count = steps ? std::strtoull(steps, nullptr, 10) : sequence.seedSteps;
    }
    for (const std::uint64_t seed : seeds) {
        const std::string label = "seed " + std::to_string(seed);
        std::function<void(Run&)> held;
        if (sequence.covered && count >= sequence.coveredFrom)
            held = [&](Run& run) { sequence.covered(run, label); };
        playSequenceSteps(sequence, sequence.generate(seed, count), label, seed, held);
    }
}

}  // namespace kestrune
