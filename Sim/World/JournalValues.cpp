#include "Sim/World/JournalValues.hpp"

namespace kestrune::sim {

std::uint32_t JournalValues::keep(std::string_view bytes) {
    if (auto it = valueIds_.find(bytes); it != valueIds_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(values_.size());
    valueIds_.emplace(values_.emplace_back(bytes), id);
    return id;
}

std::uint32_t JournalValues::methodId(std::string_view method) {
    const auto same = [&](std::uint32_t id) {
        return methods_[id].data() == method.data() && methods_[id].size() == method.size();
    };
    if (lastMethod_ < methods_.size() && same(lastMethod_)) return lastMethod_;
    if (auto it = methodIds_.find(method.data()); it != methodIds_.end() && same(it->second)) {
        lastMethod_ = it->second;
    } else {
        lastMethod_ = static_cast<std::uint32_t>(methods_.size());
        methods_.push_back(method);
        methodIds_[method.data()] = lastMethod_;
    }
    return lastMethod_;
}

}  // namespace kestrune::sim
