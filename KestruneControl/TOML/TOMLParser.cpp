#include "KestruneControl/TOML/TOMLParser.hpp"

#include "KestruneControl/TOML/TOMLKeyDepth.hpp"

#include <pthread.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace kestrune {

namespace {

struct Job {
    std::string text;
    TOMLParser::Body body = nullptr;
    std::variant<std::monostate, toml::table, toml::parse_error> result;
    std::optional<std::string> failedCheck;
    std::jmp_buf exit;
};

pthread_key_t jobKey;

void createKeyOnce() {
    if (pthread_key_create(&jobKey, nullptr) != 0) {
        std::fputs("pthread_key_create failed\n", stderr);
        std::abort();
    }
}

pthread_key_t key() {
    static pthread_once_t once = PTHREAD_ONCE_INIT;
    pthread_once(&once, createKeyOnce);
    return jobKey;
}

// Kept apart from threadBody so that no object with a destructor lives in the
// frame that setjmp returns to twice.
void runJob(Job& job) {
    try {
        job.result = job.body(job.text);
    } catch (const toml::parse_error& error) {
        job.result = error;
    }
}

void* threadBody(void* argument) {
    auto* job = static_cast<Job*>(argument);
    pthread_setspecific(key(), job);
    if (setjmp(job->exit) == 0) runJob(*job);
    pthread_setspecific(key(), nullptr);
    return nullptr;
}

toml::table libraryParse(std::string_view text) {
    if (const auto deep = TOMLKeyDepth::tooDeep(text)) {
        const std::string description =
            "keys nested deeper than " + std::to_string(TOMLKeyDepth::maxDepth) + " levels";
        throw toml::parse_error(description.c_str(), toml::source_position{deep->line, deep->column});
    }
    return toml::parse(text);
}

}  // namespace

TOMLParserAbort::TOMLParserAbort(std::string check)
    : std::runtime_error("the file is malformed (parser check: " + check + ")"), check_(std::move(check)) {}

toml::table TOMLParser::parse(std::string_view text) { return parse(text, libraryParse); }

toml::table TOMLParser::parse(std::string_view text, Body body, std::size_t threadStackSize) {
    key();
    // The caller owns the job; the join orders every write of the thread before
    // the reads below.
    auto job = std::make_unique<Job>();
    job->text.assign(text);
    job->body = body;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread;
    int created = pthread_attr_setstacksize(&attributes, threadStackSize);
    if (created == 0) created = pthread_create(&thread, &attributes, threadBody, job.get());
    pthread_attr_destroy(&attributes);
    if (created != 0) throw TOMLParserAbort("parser thread not started");
    pthread_join(thread, nullptr);

    if (auto* table = std::get_if<toml::table>(&job->result)) return std::move(*table);
    if (auto* error = std::get_if<toml::parse_error>(&job->result)) throw *error;
    throw TOMLParserAbort(job->failedCheck.value_or("unknown"));
}

void tomlParserAssertHandler(const char* function, const char* file, std::int32_t line,
                             const char* expression) noexcept {
    const char* check = expression ? expression : "unknown";
    if (auto* job = static_cast<Job*>(pthread_getspecific(key()))) {
        job->failedCheck = check;
        // A jump, not a throw: the failed check may sit in one of the library's
        // noexcept frames (its UTF-8 reader, its look-back buffer), where a
        // throw, or the forced unwind of pthread_exit, ends the whole process in
        // std::terminate. The price is that nothing the parse allocated is freed,
        // which is why the configuration fuzz target runs without leak checks
        // (fuzz/ConfigDocumentDecode.options).
        std::longjmp(job->exit, 1);
    }
    std::fprintf(stderr, "Assertion failed: (%s), function %s, file %s, line %d.\n", check,
                 function ? function : "?", file ? file : "?", static_cast<int>(line));
    std::abort();
}

}  // namespace kestrune
