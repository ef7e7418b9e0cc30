#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

// Small helpers for writing the content as JSON: keys stay in the order written and numbers are rounded to
// millimetres, so the files read well and do not change with the last bit of a float.
namespace fen::worldgen {

using Json = nlohmann::ordered_json;

inline double Round(double value) {
    const double r = std::round(value * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r;  // never "-0.0"
}

inline Json Vec(glm::vec3 v) {
    return Json::array({Round(v.x), Round(v.y), Round(v.z)});
}

inline Json Color(glm::vec4 c) {
    return Json::array({Round(c.r), Round(c.g), Round(c.b), Round(c.a)});
}

inline std::vector<std::uint8_t> Bytes(const Json& json, int indent = 2) {
    const std::string text = json.dump(indent) + "\n";
    return {text.begin(), text.end()};
}

}  // namespace fen::worldgen
