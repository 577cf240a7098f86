#include "Kestrune/DisplayModel/DisplayModel.hpp"

#include "Kestrune/Store/Settings.hpp"
#include "Platform/Host/Host.hpp"

namespace kestrune {

DisplayModel::DisplayModel(Host& host, std::shared_ptr<ConfigStore> config)
    : host_(host),
      settings_(std::make_unique<Settings>(std::move(config), host.defaults().userDefaults().standard())) {}

// The observer goes first, so no notification reaches a half-destroyed model.
DisplayModel::~DisplayModel() { screenChangeObserver.reset(); }

}  // namespace kestrune
