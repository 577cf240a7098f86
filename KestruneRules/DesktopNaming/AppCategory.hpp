#pragma once

// The kind of work an application is for, as desktop naming sorts it: from
// its bundle identifier, else from the category its bundle declares.

#include "KestruneRules/Tokens/RawToken.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrune {

enum class AppCategory { development, communication, browsing, design, writing, data, media, reading, other };

template <>
struct RawTokenSpelling<AppCategory> {
    static constexpr std::array<std::string_view, 9> words{
        "development", "communication", "browsing", "design", "writing", "data", "media", "reading", "other"};
};

/// The words a desktop named after the category is given.
std::string_view phrase(AppCategory category);

/// One row of the bundle-identifier table: fragments found in a lower-cased
/// identifier.
struct AppCategoryBundleRow {
    AppCategory category;
    std::span<const std::string_view> fragments;
};
/// Tested in order; the first fragment found decides.
extern const std::array<AppCategoryBundleRow, 8> appCategoryBundleTable;

/// By the bundle table, else by the declared category, else `other`.
AppCategory appCategoryOf(std::string_view bundleID, const std::optional<std::string>& uti);
/// The category a bundle's declared category identifier ("public.app-category.…",
/// any case) stands for; none outside the table or without one.
std::optional<AppCategory> appCategoryFrom(const std::optional<std::string>& uti);

}  // namespace kestrune
