// Replays a fuzz target's corpus without libFuzzer: `fuzz_replay <Name> <paths...>`
// feeds every file under the folders (or the files) named after the target's
// name to the target once.
#include "fuzz/FuzzTargets.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
using Entry = decltype(kestrune::FuzzTarget::entry);

// Hands the target the whole file in one call; an empty file arrives as size 0, possibly with a
// null pointer. A target that aborts ends the whole replay, leaving later files unread.
void runFile(Entry entry, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The name must match exactly, case included; null tells main to print the usage.
Entry entryNamed(const char* name) {
    for (std::size_t i = 0; i < kestrune::fuzzTargetCount; ++i)
        if (std::strcmp(kestrune::fuzzTargets[i].name, name) == 0) return kestrune::fuzzTargets[i].entry;
    return nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    const Entry entry = argc > 1 ? entryNamed(argv[1]) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "usage: fuzz_replay <target> <corpus folder or file>...\ntargets:");
        for (std::size_t i = 0; i < kestrune::fuzzTargetCount; ++i) std::fprintf(stderr, " %s", kestrune::fuzzTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    size_t count = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path root(argv[i]);
        if (std::filesystem::is_directory(root)) {
            for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
                if (item.is_regular_file()) {
                    runFile(entry, item.path());
                    ++count;
                }
            }
        } else if (std::filesystem::is_regular_file(root)) {
            runFile(entry, root);
            ++count;
        } else {
            // A bad path stops the run at once: paths after it are not replayed and no total is
            // printed.
            std::fprintf(stderr, "no corpus at %s\n", argv[i]);
            return 1;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    // A run that replayed nothing, from empty folders or no paths given, exits 1 so it cannot pass
    // for a success.
    return count > 0 ? 0 : 1;
}
