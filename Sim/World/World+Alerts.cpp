/*
 * Queues scripted answers for alerts, menus, the save panel and the colour panel, and hands them
 * out first in, first out. A test fills a queue with the `script` methods, and each `take` method
 * removes one entry. An empty queue and a queued empty answer both come back as nullopt, except
 * for alerts, whose entries are whole scripts.
 */
#include "Sim/World/World.hpp"

namespace kestrune::sim {

void World::scriptAlertAnswer(std::size_t button, std::optional<std::string> text) {
    alertAnswers_.push_back({button, std::move(text)});
}

void World::scriptAlertAnswer(AlertScript answer) { alertAnswers_.push_back(std::move(answer)); }

// The answer holds button 0 and no text, with the key stored beside them.
void World::scriptAlertKey(std::uint16_t keyCode, std::uint64_t flags) {
    AlertScript answer{std::size_t{0}, std::nullopt};
    answer.key = std::pair{keyCode, flags};
    alertAnswers_.push_back(std::move(answer));
}

void World::noteAlertShown(ShownAlert alert) { shownAlerts_.push_back(std::move(alert)); }

std::optional<World::AlertScript> World::takeAlertAnswer() {
    if (alertAnswers_.empty()) return std::nullopt;
    AlertScript answer = std::move(alertAnswers_.front());
    alertAnswers_.pop_front();
    return answer;
}

// No item is queued as an entry of its own, so it uses up one menu's turn. A number becomes a path
// of one step: 2 is stored as {2}.
void World::scriptMenuChoice(std::optional<std::size_t> item) {
    if (!item) {
        menuChoices_.push_back(std::nullopt);
        return;
    }
    menuChoices_.push_back(std::vector<MenuStep>{*item});
}

void World::scriptMenuChoice(std::vector<MenuStep> path) {
    if (path.empty()) menuChoices_.push_back(std::nullopt);
    else menuChoices_.push_back(std::move(path));
}

std::optional<std::vector<World::MenuStep>> World::takeMenuPath() {
    if (menuChoices_.empty()) return std::nullopt;
    // Swapped out rather than moved into a local: GCC 12 at -O2 reads the
    // moved-from optional as maybe uninitialised.
    std::optional<std::vector<MenuStep>> choice;
    choice.swap(menuChoices_.front());
    menuChoices_.pop_front();
    return choice;
}

// The entry is used up even when it does not fit: a path of two steps, or a single step that is
// not an index, is dropped and gives nullopt.
std::optional<std::size_t> World::takeMenuChoice() {
    const auto path = takeMenuPath();
    if (!path || path->size() != 1) return std::nullopt;
    if (const auto* place = std::get_if<std::size_t>(&path->front())) return *place;
    return std::nullopt;
}

void World::scriptSavePanelAnswer(std::optional<std::string> path) { savePanelAnswers_.push_back(std::move(path)); }

std::optional<std::string> World::takeSavePanelAnswer() {
    if (savePanelAnswers_.empty()) return std::nullopt;
    std::optional<std::string> answer;
    answer.swap(savePanelAnswers_.front());
    savePanelAnswers_.pop_front();
    return answer;
}

void World::scriptColorPanelAnswer(std::optional<SRGBColor> color) { colorPanelAnswers_.push_back(color); }

std::optional<SRGBColor> World::takeColorPanelAnswer() {
    if (colorPanelAnswers_.empty()) return std::nullopt;
    const std::optional<SRGBColor> answer = colorPanelAnswers_.front();
    colorPanelAnswers_.pop_front();
    return answer;
}

}  // namespace kestrune::sim
