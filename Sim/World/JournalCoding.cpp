#include "Sim/World/JournalCoding.hpp"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kestrune::sim {

namespace {

enum class ValueTag : char { text, falseValue, trueValue, whole, real, string, point, size, element, array, error };

// Writes into a fixed span; past its end it only notes that the entry did not fit.
struct EntryWriter {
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
    void tag(ValueTag tag) { put(tag); }
    void text(std::string_view text) {
        put(static_cast<std::uint32_t>(text.size()));
        bytes(text.data(), text.size());
    }

    void value(const AXValue& value) {
        struct Put {
            EntryWriter& out;
            void operator()(bool flag) const { out.tag(flag ? ValueTag::trueValue : ValueTag::falseValue); }
            void operator()(std::int64_t whole) const { out.tag(ValueTag::whole), out.put(whole); }
            void operator()(double real) const { out.tag(ValueTag::real), out.put(real); }
            void operator()(const std::string& text) const { out.tag(ValueTag::string), out.text(text); }
            void operator()(const Point& p) const { out.tag(ValueTag::point), out.put(p); }
            void operator()(const Size& s) const { out.tag(ValueTag::size), out.put(s); }
            void operator()(const AXElement& element) const {
                out.tag(ValueTag::element), out.put(element.pid), out.put(element.id);
            }
            void operator()(const AXArray& array) const {
                out.tag(ValueTag::array), out.put(static_cast<std::uint32_t>(array.size()));
                for (const auto& item : array) out.value(item);
            }
            void operator()(const AXErrorValue& error) const { out.tag(ValueTag::error), out.put(error.code); }
        };
        std::visit(Put{*this}, value.storage);
    }
    void journalValue(const JournalValue& value) {
        if (const auto* text = std::get_if<std::string>(&value.value)) {
            tag(ValueTag::text);
            this->text(*text);
        } else {
            this->value(std::get<AXValue>(value.value));
        }
    }
};

// Reads back what the functions above wrote, in order.
struct EntryReader {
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
    ValueTag tag() { return static_cast<ValueTag>(get<char>()); }

    AXValue value(ValueTag kind) {
        switch (kind) {
            case ValueTag::falseValue: return false;
            case ValueTag::trueValue: return true;
            case ValueTag::whole: return get<std::int64_t>();
            case ValueTag::real: return get<double>();
            case ValueTag::string: return text();
            case ValueTag::point: return get<Point>();
            case ValueTag::size: return get<Size>();
            case ValueTag::element: {
                AXElement element;
                element.pid = get<Pid>();
                element.id = get<std::uint64_t>();
                return element;
            }
            case ValueTag::array: {
                AXArray array(get<std::uint32_t>());
                for (auto& item : array) item = value(tag());
                return array;
            }
            case ValueTag::error: return AXErrorValue{get<AXErr>()};
            case ValueTag::text: break;
        }
        return {};
    }
    JournalValue journalValue() {
        const ValueTag next = tag();
        if (next == ValueTag::text) return text();
        return value(next);
    }
};

}  // namespace

std::size_t encodeJournalEntry(const JournalEntry& entry, std::span<char> out) {
    EntryWriter writer{out.data(), out.data() + out.size()};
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
    EntryReader reader{in};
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
