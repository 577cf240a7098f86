#pragma once

// The on-device language model for a client on a World: a deterministic
// stand-in, no model. Availability is the scenario's (available from
// macOS 26, "deviceNotEligible" before). A request is answered by the first
// scripted rule whose text its prompt holds; with none, by an echo: the
// rule-based name the prompt quotes ("A rule-based namer chose "X" …") as a
// project, else the first quoted item of the first window line ("- …") as an
// activity, else "Workspace" as an activity, each with confidence 0.5 and
// empty texts. Answers come on the caller's queue after the rule's latency
// (plus a "latency" fault). Every request is journalled with its
// instructions, prompt, schema and options. Faults: see
// languageModelFaultOperations().

#include "Platform/LanguageModel/LanguageModel.hpp"
#include "Sim/Host/PlatformCall.hpp"
#include "Sim/World/ClientSetup.hpp"
#include "Sim/World/World.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sim {

class LocalLanguageModel final : public LanguageModel {
public:
    LocalLanguageModel(World& world, const ClientSetup& setup);
    ~LocalLanguageModel() override;
    LMAvailability availability() override;
    void respond(const LMRequest& request, MainQueue& queue, Reply reply) override;

    /// The echo's generated content for `prompt`.
    static std::string echoAnswer(std::string_view prompt);

private:
    World& world_;
    Caller caller_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    /// Replies of dropped requests: kept, never called.
    std::vector<std::shared_ptr<Reply>> held_;
};

}  // namespace kestrune::sim
