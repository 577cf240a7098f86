#include "Platform/Queue/DescriptorSources.hpp"

#include <fcntl.h>
#include <poll.h>

namespace kestrune {

namespace {

std::vector<pollfd> pollNow(const std::vector<DescriptorSources::Source>& sources) {
    std::vector<pollfd> fds;
    fds.reserve(sources.size());
    for (const auto& source : sources) {
        fds.push_back(pollfd{source.fd, POLLIN, 0});
    }
    if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) {
        fds.clear();
    }
    return fds;
}

} // namespace

bool DescriptorSources::isOpen(int fd) {
    return fd >= 0 && ::fcntl(fd, F_GETFD) >= 0;
}

void DescriptorSources::add(std::shared_ptr<WorkItem::State> state, int fd, std::function<void()> fn) {
    sources_.emplace(sequence_++, Source{std::move(state), fd, std::make_shared<std::function<void()>>(std::move(fn))});
}

bool DescriptorSources::remove(const WorkItem::State* state) {
    for (auto it = sources_.begin(); it != sources_.end(); ++it) {
        if (it->second.state.get() == state) {
            sources_.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<DescriptorSources::Source> DescriptorSources::snapshot() const {
    std::vector<Source> result;
    result.reserve(sources_.size());
    for (const auto& [id, source] : sources_) {
        result.push_back(source);
    }
    return result;
}

bool DescriptorSources::anyReadable(const std::vector<Source>& sources) {
    auto fds = pollNow(sources);
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i].revents != 0 && !sources[i].state->cancelled) {
            return true;
        }
    }
    return false;
}

std::size_t DescriptorSources::runReadable(const std::vector<Source>& sources) {
    auto fds = pollNow(sources);
    std::size_t ran = 0;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        const auto& source = sources[i];
        if (fds[i].revents == 0 || source.state->cancelled) {
            continue;
        }
        if (fds[i].revents & POLLNVAL) {
            WorkItem(source.state).cancel();
            continue;
        }
        (*source.fn)();
        ++ran;
    }
    return ran;
}

} // namespace kestrune
