// A saved tour comes back from user defaults, which any process of the user
// can write: any bytes either decode to a snapshot or fail, and a decoded
// snapshot encodes and reads back equal and resumes, in any situation, to a
// sound tour that the next operations keep sound.
#include "KestruneRules/Onboarding/OnboardingCoding.hpp"
#include "KestruneRules/Onboarding/OnboardingMachine.hpp"
#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace onboarding_snapshot_fuzz {

using namespace kestrune;

void requireSound(const OnboardingMachine& machine) {
    const auto lessons = static_cast<std::int64_t>(OnboardingScript::lessons().size());
    for (const auto position : machine.shown())
        if (position < 0 || position >= lessons) std::abort();
    if (machine.plan()) {
        if (machine.shown().empty() || machine.shown().back() != machine.index()) std::abort();
        if (machine.halvesDone() < 0 || machine.halvesDone() > static_cast<std::int64_t>(machine.plan()->halves.size()))
            std::abort();
    }
    if (machine.finished() && (machine.plan() || machine.snapshot())) std::abort();
}

// A situation from eleven bits: counts 0-3, five flags, a strip move.
PracticeContext situation(unsigned bits) {
    std::optional<PracticeContext::StripMove> move;
    if ((bits >> 9) % 4 == 1) move = PracticeContext::StartBelow{};
    if ((bits >> 9) % 4 >= 2) move = PracticeContext::ToOther{(bits >> 9) % 4 == 3};
    return PracticeContext(bits % 4, (bits >> 2) % 4, bits & 16, bits & 32, bits & 64, bits & 128, bits & 256, move);
}

}  // namespace onboarding_snapshot_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrune;
    using namespace onboarding_snapshot_fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto saved = decodeRecord<OnboardingMachine::Snapshot>(text);
    if (!saved) return 0;
    auto encoded = encodeRecord(*saved);
    if (!encoded) std::abort();
    auto again = decodeRecord<OnboardingMachine::Snapshot>(*encoded);
    if (!again || !(*again == *saved)) std::abort();

    unsigned seed = 0;
    for (const char c : text) seed = seed * 31 + static_cast<unsigned char>(c);
    const unsigned fixed[] = {0x7ff, 0, 0x1d, 0x215, seed % 2048, (seed >> 11) % 2048};
    for (const unsigned bits : fixed) {
        for (const bool same : {true, false}) {
            const auto context = situation(bits);
            OnboardingMachine machine;
            machine.resume(*saved, context, same);
            requireSound(machine);
            // Every half in order, as the user would do them, then on and back.
            while (machine.plan() && machine.halvesDone() < static_cast<std::int64_t>(machine.plan()->halves.size())) {
                const auto trigger = machine.plan()->halves[static_cast<std::size_t>(machine.halvesDone())].trigger;
                if (machine.confirm(trigger) == TourEvent::ignored()) std::abort();
                requireSound(machine);
            }
            machine.back(context);
            requireSound(machine);
            machine.reevaluate(situation(bits ^ seed));
            requireSound(machine);
            machine.next(context);
            requireSound(machine);
        }
    }
    return 0;
}
