#pragma once

// The snooze records outside the process: one data value, "windowSnoozes",
// holding the records' JSON array in a preferences domain. Nothing is kept in
// memory; every load reads the domain and every save writes it.

#include "KestruneRules/Snooze/WindowSnoozeRecord.hpp"
#include "KestruneRules/Support/Result.hpp"
#include "Platform/Defaults/Defaults.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

enum class WindowSnoozeStoreError { wrongValueType, invalidJSON, synchronizeFailed, encodingFailed };

class WindowSnoozeStore {
public:
    static constexpr const char* key = "windowSnoozes";
    static constexpr const char* fallbackDomain = "org.kestrune.Kestrune";

    WindowSnoozeStore(Defaults& defaults, std::string domain) : defaults_(defaults), domain(std::move(domain)) {}

    /// KESTRUNE_SNOOZE_DEFAULTS_DOMAIN when set (even empty), else the main
    /// bundle's identifier, else the application's.
    static std::string chooseDomain(ProcessInfo& processInfo);
    /// Whether the defaults can open a domain of that name at all.
    static bool isOpenableDomain(const std::string& domain);

    /// No value: no records.
    Result<std::vector<WindowSnoozeRecord>, WindowSnoozeStoreError> load();
    Result<void, WindowSnoozeStoreError> save(const std::vector<WindowSnoozeRecord>& records);

private:
    Defaults& defaults_;

public:
    const std::string domain;
};

}  // namespace kestrune
