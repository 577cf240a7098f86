#include "Sim/World/World.hpp"

namespace kestrune::sim {

void World::scriptAlertAnswer(std::size_t button) { alertAnswers_.push_back(button); }

std::optional<std::size_t> World::takeAlertAnswer() {
    if (alertAnswers_.empty()) return std::nullopt;
    const std::size_t answer = alertAnswers_.front();
    alertAnswers_.pop_front();
    return answer;
}

void World::scriptMenuChoice(std::optional<std::size_t> item) { menuChoices_.push_back(item); }

std::optional<std::size_t> World::takeMenuChoice() {
    if (menuChoices_.empty()) return std::nullopt;
    const std::optional<std::size_t> choice = menuChoices_.front();
    menuChoices_.pop_front();
    return choice;
}

}  // namespace kestrune::sim
