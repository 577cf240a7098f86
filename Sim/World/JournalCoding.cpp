#include "Sim/World/JournalCoding.hpp"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kestrune::sim {

namespace {

enum class Tag : char { text, falseValue, trueValue, whole, real, string, point, size, element, array, error };

// Writes into a fixed span; past its end it only notes that the entry did not fit.
struct Writer {
    char* at;
    char* end;
    bool fits = true;

    void bytes(const void* data, std::size_t size) {
        if (static_cast<std::size_t>(end - at) < size) {
            fits = false;
            return;
        }
        std::memcpy(at, data, size);
        at += size;
    }
    template <class T>
        requires std::is_trivially_copyable_v<T>
    void put(const T& value) {
        if (static_cast<std::size_t>(end - at) < sizeof value) {
            fits = false;
            return;
        }
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
    }
    void tag(Tag tag) { put(tag); }
    void text(std::string_view text) {
        put(static_cast<std::uint32_t>(text.size()));
        bytes(text.data(), text.size());
    }

    void value(const AXValue& value) {
        struct Put {
            Writer& out;
            void operator()(bool flag) const { out.tag(flag ? Tag::trueValue : Tag::falseValue); }
            void operator()(std::int64_t whole) const { out.tag(Tag::whole), out.put(whole); }
            void operator()(double real) const { out.tag(Tag::real), out.put(real); }
            void operator()(const std::string& text) const { out.tag(Tag::string), out.text(text); }
            void operator()(const Point& p) const { out.tag(Tag::point), out.put(p); }
            void operator()(const Size& s) const { out.tag(Tag::size), out.put(s); }
            void operator()(const AXElement& element) const {
                out.tag(Tag::element), out.put(element.pid), out.put(element.id);
            }
            void operator()(const AXArray& array) const {
                out.tag(Tag::array), out.put(static_cast<std::uint32_t>(array.size()));
                for (const auto& item : array) out.value(item);
            }
            void operator()(const AXErrorValue& error) const { out.tag(Tag::error), out.put(error.code); }
        };
        std::visit(Put{*this}, value.storage);
    }
    void journalValue(const JournalValue& value) {
        if (const auto* text = std::get_if<std::string>(&value.value)) {
            tag(Tag::text);
            this->text(*text);
        } else {
            this->value(std::get<AXValue>(value.value));
        }
    }
};

// Reads back what the functions above wrote, in order.
struct Reader {
    std::string_view in;

    template <class T>
    T get() {
        T value;
        std::memcpy(&value, in.data(), sizeof value);
        in.remove_prefix(sizeof value);
        return value;
    }
    std::string text() {
        const auto size = get<std::uint32_t>();
        std::string out(in.substr(0, size));
        in.remove_prefix(size);
        return out;
    }
    Tag tag() { return static_cast<Tag>(get<char>()); }

    AXValue value(Tag kind) {
        switch (kind) {
            case Tag::falseValue: return false;
            case Tag::trueValue: return true;
            case Tag::whole: return get<std::int64_t>();
            case Tag::real: return get<double>();
            case Tag::string: return text();
            case Tag::point: return get<Point>();
            case Tag::size: return get<Size>();
            case Tag::element: {
                AXElement element;
                element.pid = get<Pid>();
                element.id = get<std::uint64_t>();
                return element;
            }
            case Tag::array: {
                AXArray array(get<std::uint32_t>());
                for (auto& item : array) item = value(tag());
                return array;
            }
            case Tag::error: return AXErrorValue{get<AXErr>()};
            case Tag::text: break;
        }
        return {};
    }
    JournalValue journalValue() {
        const Tag next = tag();
        if (next == Tag::text) return text();
        return value(next);
    }
};

}  // namespace

std::size_t encodeJournalEntry(const JournalEntry& entry, std::span<char> out) {
    Writer writer{out.data(), out.data() + out.size()};
    writer.put(entry.time);
    writer.put(entry.seconds);
    writer.put(entry.pid);
    writer.put(entry.method);
    writer.put(static_cast<std::uint32_t>(entry.arguments.size()));
    for (const auto& argument : entry.arguments) writer.journalValue(argument);
    writer.journalValue(entry.result);
    writer.put(static_cast<char>(entry.fault ? 1 : 0));
    if (entry.fault) writer.text(*entry.fault);
    return writer.fits ? static_cast<std::size_t>(writer.at - out.data()) : 0;
}

JournalEntry decodeJournalEntry(std::string_view in) {
    Reader reader{in};
    JournalEntry entry;
    entry.time = reader.get<double>();
    entry.seconds = reader.get<double>();
    entry.pid = reader.get<Pid>();
    entry.method = reader.get<std::string_view>();
    const auto count = reader.get<std::uint32_t>();
    entry.arguments.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) entry.arguments.push_back(reader.journalValue());
    entry.result = reader.journalValue();
    if (reader.get<char>()) entry.fault = reader.text();
    return entry;
}

}  // namespace kestrune::sim
