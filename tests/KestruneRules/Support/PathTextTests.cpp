/*
 * Pins down how paths and URLs are split as text, without touching the file system or the network.
 * PathText takes any string and gives back a string, whereas URLText::parse returns an optional
 * that is empty for malformed text. The URL tests therefore assert success before they read the
 * parts.
 */
#include "KestruneRules/Support/PathText.hpp"
#include "KestruneRules/Support/URLText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::path_text_tests {

TEST(PathText, ComponentsAndExtensionsAsThePlatformReadsThem) {
    // One leading dot marks a hidden name and starts no extension, but in ..hidden the second dot
    // does. A trailing slash is ignored, a trailing dot gives an empty extension, and the root is
    // its own parent.
    const struct {
        std::string path;
        std::string last;
        std::string extension;
        std::string parent;
    } cases[] = {
        {"/Users/ann/notes.md", "notes.md", "md", "/Users/ann"},
        {"/Users/ann/archive.tar.gz", "archive.tar.gz", "gz", "/Users/ann"},
        {"/Users/ann/.bashrc", ".bashrc", "", "/Users/ann"},
        {"/Users/ann/..hidden", "..hidden", "hidden", "/Users/ann"},
        {"/Users/ann/atlas/", "atlas", "", "/Users/ann"},
        {"/Users/ann/file.", "file.", "", "/Users/ann"},
        {"/a", "a", "", "/"},
        {"/", "/", "", "/"},
        {"a", "a", "", ""},
        {"a//b.txt", "b.txt", "txt", "a"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathText::lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(PathText::pathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(PathText::deletingLastPathComponent(c.path), c.parent) << c.path;
    }
}

TEST(PathText, ATildeAloneOrBeforeASlashIsTheHome) {
    EXPECT_EQ(PathText::expandingTilde("~", "/Users/ann"), "/Users/ann");
    EXPECT_EQ(PathText::expandingTilde("~/Projects/atlas", "/Users/ann"), "/Users/ann/Projects/atlas");
    // Another user's home is not looked up; the text comes back unchanged.
    EXPECT_EQ(PathText::expandingTilde("~bob/x", "/Users/ann"), "~bob/x");
    EXPECT_EQ(PathText::expandingTilde("/x/~/y", "/Users/ann"), "/x/~/y");
}

TEST(URLText, SchemeHostAndDecodedPathComponents) {
    // The host is lowered and loses its user and port, escapes are decoded, and query and fragment
    // stay out of the path. The trailing slash survives in the path but adds no empty component.
    const auto url = URLText::parse("https://Ann@GitHub.com:443/owner/re%20po/pull/12/?tab=files#diff");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->host, "github.com");
    EXPECT_EQ(url->path, "/owner/re po/pull/12/");
    EXPECT_EQ(url->pathComponents, (std::vector<std::string>{"owner", "re po", "pull", "12"}));

    const auto file = URLText::parse("file:///Users/ann/Caf%C3%A9/main.c");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->host, std::nullopt);
    EXPECT_EQ(file->path, "/Users/ann/Caf\u00E9/main.c");

    // Text without a scheme still parses, so callers must check the scheme and host themselves.
    const auto bare = URLText::parse("github.com/owner/repo");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->scheme, "");
    EXPECT_EQ(bare->host, std::nullopt);
}

TEST(URLText, TextsThePlatformRefusesDoNotParse) {
    // A percent sign needs two hex digits after it, and the decoded bytes must form valid UTF-8,
    // which %FF alone does not.
    for (const char* text : {"https://github.com/a b", "https://github.com/%zz", "https://github.com/50%",
                             "file:///tmp/%FF", "https://example.com/\t", "https://[::1/x", "x\x7F"})
        EXPECT_FALSE(URLText::parse(text)) << text;
}

}  // namespace kestrune::path_text_tests
