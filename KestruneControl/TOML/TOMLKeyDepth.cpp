#include "KestruneControl/TOML/TOMLKeyDepth.hpp"

#include <vector>

namespace kestrune {

namespace {

bool isBareKeyByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// One pass over the text, skipping strings and comments, that follows which
// table each key lands in. Only the key depth is counted: arrays and the
// braces themselves are the library's to bound.
class KeyDepthScan {
public:
    explicit KeyDepthScan(std::string_view text) : text_(text) {}

    std::optional<TOMLKeyDepth::Place> run() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                newLine();
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                step();
                continue;
            }
            if (c == '#') {
                while (at_ < text_.size() && text_[at_] != '\n') step();
                continue;
            }
            if (c == '"' || c == '\'') {
                skipString(c);
                if (inKey()) segment();
                continue;
            }
            if (inKey()) {
                if (auto deep = keyByte(c)) return deep;
            } else {
                valueByte(c);
            }
        }
        return std::nullopt;
    }

private:
    struct Open {
        char kind;  // '{' or '['
        std::size_t depth;
    };

    bool inKey() const { return header_ || key_; }

    void step() {
        // A column counts code points: continuation bytes add none.
        if ((static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) ++column_;
        ++at_;
    }
    void newLine() {
        ++at_;
        ++line_;
        column_ = 1;
        // A line ends a header or a key left open (malformed: the library says
        // so); inside an array the value goes on.
        header_ = false;
        if (open_.empty()) startKey();
    }
    void startKey() {
        key_ = true;
        segments_ = 0;
        dotted_ = true;
    }
    void segment() {
        if (dotted_) ++segments_;
        dotted_ = false;
    }
    std::size_t base() const { return open_.empty() ? headerDepth_ : open_.back().depth; }

    void skipString(char quote) {
        const std::string_view closing = quote == '"' ? "\"\"\"" : "'''";
        const bool triple = text_.substr(at_, 3) == closing;
        for (std::size_t i = 0; i < (triple ? 3u : 1u); ++i) step();
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                if (!triple) return;  // unterminated: the library reports it
                ++at_;
                ++line_;
                column_ = 1;
                continue;
            }
            if (c == '\\' && quote == '"') {
                step();
                if (at_ < text_.size() && text_[at_] != '\n') step();
                continue;
            }
            if (c == quote && !triple) {
                step();
                return;
            }
            if (c == quote && text_.substr(at_, 3) == closing) {
                // The closing run may take up to two quotes of the content with it.
                std::size_t run = 0;
                while (at_ + run < text_.size() && text_[at_ + run] == quote && run < 5) ++run;
                for (std::size_t i = 0; i < run; ++i) step();
                return;
            }
            step();
        }
    }

    std::optional<TOMLKeyDepth::Place> keyByte(char c) {
        const TOMLKeyDepth::Place here{line_, column_};
        if (isBareKeyByte(c)) {
            while (at_ < text_.size() && isBareKeyByte(text_[at_])) step();
            segment();
            return std::nullopt;
        }
        if (c == '.') {
            dotted_ = true;
            step();
            return std::nullopt;
        }
        if (c == '[' && key_ && open_.empty() && segments_ == 0) {
            // A table header, or an array of tables ("[[a.b]]": one level more).
            step();
            arrayHeader_ = at_ < text_.size() && text_[at_] == '[';
            if (arrayHeader_) step();
            key_ = false;
            header_ = true;
            segments_ = 0;
            dotted_ = true;
            return std::nullopt;
        }
        if (c == ']' && header_) {
            step();
            if (arrayHeader_ && at_ < text_.size() && text_[at_] == ']') step();
            headerDepth_ = segments_ + (arrayHeader_ ? 1 : 0);
            header_ = false;
            if (headerDepth_ > TOMLKeyDepth::maxDepth) return here;
            return std::nullopt;
        }
        if (c == '=' && key_) {
            step();
            depth_ = base() + segments_;
            key_ = false;
            if (depth_ > TOMLKeyDepth::maxDepth) return here;
            return std::nullopt;
        }
        if (c == '}' && !open_.empty() && open_.back().kind == '{') {
            // An empty inline table, or one closed after a comma.
            step();
            depth_ = open_.back().depth;
            open_.pop_back();
            key_ = false;
            return std::nullopt;
        }
        step();  // not TOML: the library says where
        return std::nullopt;
    }

    void valueByte(char c) {
        step();
        if (c == '{') {
            open_.push_back({'{', depth_});
            startKey();
        } else if (c == '[') {
            open_.push_back({'[', depth_});
        } else if ((c == ']' || c == '}') && !open_.empty()) {
            depth_ = open_.back().depth;
            open_.pop_back();
        } else if (c == ',' && !open_.empty() && open_.back().kind == '{') {
            startKey();
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::uint32_t line_ = 1;
    std::uint32_t column_ = 1;
    std::vector<Open> open_;
    std::size_t headerDepth_ = 0;
    // The depth of the value being read: its key's.
    std::size_t depth_ = 0;
    std::size_t segments_ = 0;
    bool dotted_ = true;
    bool key_ = true;
    bool header_ = false;
    bool arrayHeader_ = false;
};

}  // namespace

std::optional<TOMLKeyDepth::Place> TOMLKeyDepth::tooDeep(std::string_view text) { return KeyDepthScan(text).run(); }

}  // namespace kestrune
