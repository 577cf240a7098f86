#include "Kestrune/Previews/PreviewCaptures.hpp"

#include "Platform/Queue/ReplyAwaiter.hpp"

#include <utility>

namespace kestrune {

PreviewCaptures::~PreviewCaptures() { cancelAll(); }

Task<void> PreviewCaptures::run(std::weak_ptr<State> weak, WindowNumber window, std::shared_ptr<Entry> entry,
                                Task<Picture> capture) {
    Picture picture = co_await std::move(capture);
    entry->finished = true;
    if (const auto state = weak.lock()) {
        const auto found = state->entries.find(window);
        if (found != state->entries.end() && found->second == entry) state->entries.erase(found);
    }
    auto waiting = std::exchange(entry->waiting, {});
    for (auto& done : waiting) done(picture);
}

Task<PreviewCaptures::Picture> PreviewCaptures::join(WindowNumber window, MainQueue& queue,
                                                     std::function<Task<Picture>()> capture) {
    std::shared_ptr<Entry> entry;
    if (const auto found = state_->entries.find(window); found != state_->entries.end()) {
        entry = found->second;
    } else {
        entry = std::make_shared<Entry>();
        state_->entries.emplace(window, entry);
        entry->runner = run(state_, window, entry, capture());
        entry->runner.start(queue);
    }
    std::function<void(std::function<void(Picture)>)> wait = [entry](std::function<void(Picture)> done) {
        entry->waiting.push_back(std::move(done));
    };
    auto picture = co_await task::reply<Picture>(std::move(wait));
    if (!picture) co_return std::nullopt;
    co_return std::move(*picture);
}

void PreviewCaptures::cancel(WindowNumber window) {
    if (const auto found = state_->entries.find(window); found != state_->entries.end()) found->second->runner.cancel();
}

void PreviewCaptures::cancelAll() {
    for (auto& [window, entry] : state_->entries) entry->runner.cancel();
}

}  // namespace kestrune
