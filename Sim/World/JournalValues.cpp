#include "Sim/World/JournalValues.hpp"

namespace kestrune::sim {

std::uint32_t JournalValues::keep(std::string_view bytes) {
    if (auto it = valueIds_.find(bytes); it != valueIds_.end()) return it->second;
    const auto id = static_cast<std::uint32_t>(values_.size());
    valueIds_.emplace(values_.emplace_back(bytes), id);
    return id;
}

std::uint32_t JournalValues::methodId(std::string_view method) {
    auto it = methodIds_.find(method.data());
    if (it != methodIds_.end() && methods_[it->second].size() == method.size()) return it->second;
    const auto id = static_cast<std::uint32_t>(methods_.size());
    methods_.push_back(method);
    methodIds_[method.data()] = id;
    return id;
}

}  // namespace kestrune::sim
