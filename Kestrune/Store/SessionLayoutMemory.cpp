/*
 * Restores a layout checkpoint from the defaults store at construction and saves it again through
 * persist. Stored data is adopted only if it decodes and is usable for the current epoch;
 * otherwise the fresh checkpoint stays. Saving is held back during a batch and skipped when the
 * encoding equals the last one stored.
 */
#include "Kestrune/Store/SessionLayoutMemory.hpp"

#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"
#include "KestruneRules/Recovery/LaunchRecovery.hpp"

namespace kestrune {

namespace {

std::optional<LayoutRecovery::Checkpoint> decode(std::string_view text) {
    auto parsed = WireCoder::decode(text);
    if (!parsed) return std::nullopt;
    auto checkpoint = LayoutRecovery::Checkpoint::fromJSON(*parsed);
    if (!checkpoint) return std::nullopt;
    return std::move(*checkpoint);
}

}  // namespace

std::shared_ptr<UserDefaults> SessionLayoutMemory::openDefaults(UserDefaultsSuites& suites,
                                                                const std::optional<std::string>& domain,
                                                                Logger& logger) {
    if (!domain) return suites.standard();
    if (auto suite = suites.suite(*domain)) return suite;
    logger.log(LogLevel::warn, "layout-recovery: defaults domain refused, using the standard store");
    return suites.standard();
}

// The checkpoint member must be declared before epoch_, because initialisation follows declaration
// order and epoch_ moves from the parameter that checkpoint reads.
SessionLayoutMemory::SessionLayoutMemory(std::shared_ptr<UserDefaults> defaults, std::string epoch, Logger& logger)
    : checkpoint(epoch), defaults_(std::move(defaults)), epoch_(std::move(epoch)),
      logger_(logger) {
    auto data = defaults_->data(key);
    if (!data) return;
    std::string text(data->begin(), data->end());
    auto decoded = decode(text);
    if (!decoded || decoded->usable(epoch_) != true) return;
    checkpoint = std::move(*decoded);
    // Keeps the stored text so that persist can recognise an unchanged encoding.
    saved_ = std::move(text);
}

void SessionLayoutMemory::persist() {
    if (!LaunchRecovery::sessionKnown(epoch_)) return;
    if (batches_ > 0) {
        // Within a batch the request is only noted; nothing is encoded or stored.
        owed_ = true;
        return;
    }
    if (savedIsLast_ && encoder_.sameAsLast(checkpoint)) return;
    // Cleared before encoding, so a failed encode or store leaves it false and the next call tries
    // again instead of trusting the encoder's last checkpoint.
    savedIsLast_ = false;
    auto encoded = encoder_.encode(checkpoint);
    if (!encoded) {
        logger_.log(LogLevel::warn, "layout-recovery failed generation=" + std::to_string(checkpoint.generation) +
                                        " scope=session reason=encode-failed " + encoded.error().message());
        return;
    }
    std::string encoding = std::move(*encoded);
    if (saved_ == encoding) {
        savedIsLast_ = true;
        return;
    }
    defaults_->setObject(key, PlistValue(PlistData(encoding.begin(), encoding.end())));
    // saved_ changes only after a successful synchronize; otherwise a retry would match it and
    // skip the write.
    if (defaults_->synchronize()) {
        saved_ = std::move(encoding);
        savedIsLast_ = true;
    } else {
        logger_.log(LogLevel::warn, "layout-recovery failed generation=" + std::to_string(checkpoint.generation) +
                                        " scope=session reason=persist-failed");
    }
}

}  // namespace kestrune
