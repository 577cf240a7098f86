#include "Sim/World/World.hpp"

namespace kestrune::sim {

void World::scriptAlertAnswer(std::size_t button) { alertAnswers_.push_back(button); }

std::optional<std::size_t> World::takeAlertAnswer() {
    if (alertAnswers_.empty()) return std::nullopt;
    const std::size_t answer = alertAnswers_.front();
    alertAnswers_.pop_front();
    return answer;
}

}  // namespace kestrune::sim
