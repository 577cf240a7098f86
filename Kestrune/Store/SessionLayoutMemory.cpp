#include "Kestrune/Store/SessionLayoutMemory.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

namespace kestrune {

LayoutCheckpoint LayoutCheckpoint::empty(std::string epoch) {
    LayoutCheckpoint checkpoint;
    checkpoint.epoch = std::move(epoch);
    checkpoint.layout = {{"canvases", JSONValue(JSONArray{})},     {"current", JSONValue(JSONObject{})},
                         {"frozen", JSONValue(false)},             {"frozenCurrent", JSONValue(JSONObject{})},
                         {"pendingWindows", JSONValue(JSONArray{})}, {"frozenWindows", JSONValue(JSONArray{})}};
    return checkpoint;
}

bool sessionKnown(std::string_view epoch) {
    std::size_t start = 0;
    for (;;) {
        auto end = epoch.find(':', start);
        if (epoch.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "?")
            return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<bool> LayoutCheckpoint::usable(const std::string& currentEpoch) const {
    if (!sessionKnown(currentEpoch)) return std::nullopt;
    return epoch == currentEpoch;
}

JSONResult<std::string> LayoutCheckpoint::encoded() const {
    JSONObject object = layout;
    object["epoch"] = JSONValue(epoch);
    object["generation"] = JSONValue(generation);
    return WireCoder::encode(JSONValue(std::move(object)));
}

std::optional<LayoutCheckpoint> LayoutCheckpoint::decode(std::string_view text) {
    auto parsed = WireCoder::decode(text);
    if (!parsed) return std::nullopt;
    auto object = parsed->asObject();
    if (!object) return std::nullopt;
    auto epoch = object->find("epoch");
    auto generation = object->find("generation");
    if (epoch == object->end() || !epoch->second.asString() || generation == object->end()) return std::nullopt;
    auto count = generation->second.intValue();
    if (!count || *count < 0) return std::nullopt;
    LayoutCheckpoint checkpoint;
    checkpoint.epoch = *epoch->second.asString();
    checkpoint.generation = static_cast<std::uint64_t>(*count);
    for (const auto& [name, value] : *object) {
        if (name != "epoch" && name != "generation") checkpoint.layout.emplace(name, value);
    }
    return checkpoint;
}

std::shared_ptr<UserDefaults> SessionLayoutMemory::openDefaults(UserDefaultsSuites& suites,
                                                                const std::optional<std::string>& domain,
                                                                Logger& logger) {
    if (!domain) return suites.standard();
    if (auto suite = suites.suite(*domain)) return suite;
    logger.log(LogLevel::warn, "layout-recovery: defaults domain refused, using the standard store");
    return suites.standard();
}

SessionLayoutMemory::SessionLayoutMemory(std::shared_ptr<UserDefaults> defaults, std::string epoch, Logger& logger)
    : checkpoint(LayoutCheckpoint::empty(epoch)), defaults_(std::move(defaults)), epoch_(std::move(epoch)),
      logger_(logger) {
    auto data = defaults_->data(key);
    if (!data) return;
    std::string text(data->begin(), data->end());
    auto decoded = LayoutCheckpoint::decode(text);
    if (!decoded || decoded->usable(epoch_) != true) return;
    checkpoint = std::move(*decoded);
    saved_ = std::move(text);
}

void SessionLayoutMemory::persist() {
    if (!sessionKnown(epoch_)) return;
    auto encoded = checkpoint.encoded();
    if (!encoded) {
        logger_.log(LogLevel::warn, "layout-recovery failed generation=" + std::to_string(checkpoint.generation) +
                                        " scope=session reason=encode-failed " + encoded.error().message());
        return;
    }
    std::string encoding = std::move(*encoded);
    if (saved_ == encoding) return;
    defaults_->setObject(key, PlistValue(PlistData(encoding.begin(), encoding.end())));
    if (defaults_->synchronize()) {
        saved_ = std::move(encoding);
    } else {
        logger_.log(LogLevel::warn, "layout-recovery failed generation=" + std::to_string(checkpoint.generation) +
                                        " scope=session reason=persist-failed");
    }
}

}  // namespace kestrune
