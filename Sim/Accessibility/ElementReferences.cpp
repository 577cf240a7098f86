/*
 * Turns a reference such as {"$child": [0, 2]} into a path of indexes and back, and follows such a
 * path down the element tree: here to the first child, then to that child's third.
 */
#include "Sim/Accessibility/ElementReferences.hpp"

namespace kestrune::sim {

std::optional<std::vector<std::size_t>> childPath(const JSONValue& json) {
    const JSONObject* object = json.asObject();
    if (!object || object->size() != 1) return std::nullopt;
    const JSONValue* indices = json.find("$child");
    if (!indices || !indices->asArray()) return std::nullopt;
    std::vector<std::size_t> path;
    for (const JSONValue& index : *indices->asArray()) {
        auto whole = index.intValue();
        // One bad index refuses the whole reference; a negative one would become a huge number in
        // the cast.
        if (!whole || *whole < 0) return std::nullopt;
        path.push_back(static_cast<std::size_t>(*whole));
    }
    return path;
}

JSONValue childReference(std::vector<std::size_t> path) {
    JSONArray indices;
    for (std::size_t index : path) indices.emplace_back(static_cast<std::int64_t>(index));
    JSONObject object;
    object.emplace("$child", JSONValue(std::move(indices)));
    return JSONValue(std::move(object));
}

// An empty path succeeds with a null element, which differs from the absent result of a failed
// path. The pointer leads into `children` and lasts until that tree changes.
std::optional<ElementAtPath> elementAt(const std::vector<ElementState>& children, std::span<const std::size_t> path) {
    const std::vector<ElementState>* level = &children;
    const ElementState* element = nullptr;
    for (std::size_t index : path) {
        if (index >= level->size()) return std::nullopt;
        element = &(*level)[index];
        // Refuses a reference at the end of the path as well as on the way.
        if (element->reference) return std::nullopt;
        level = &element->children;
    }
    return ElementAtPath{element};
}

}  // namespace kestrune::sim
