/*
 * Turns JSON text and values into checked engine values. ParseObject gives back a root object or
 * puts a reason in its error string, while the typed readers throw std::runtime_error through
 * Fail, so a caller of both has two ways of failing to handle. The float vector readers share one
 * template that passes each element to Float, so a bad component is reported under the key of the
 * whole list. No state is kept between calls.
 */
#include "platform/render/JsonFields.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/core/Layers.h"

namespace fen::renderjson {
namespace {

[[noreturn]] void Fail(std::string_view key, std::string_view what) {
    throw std::runtime_error("\"" + std::string(key) + "\" " + std::string(what));
}

// Accepts between minimum and N elements and leaves those not given at 1. With N = 4 and minimum =
// 3, [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1), while two or five elements throw.
template <int N>
glm::vec<N, float> Vector(const nlohmann::json& value, std::string_view key, int minimum) {
    if (!value.is_array() || static_cast<int>(value.size()) < minimum || static_cast<int>(value.size()) > N) {
        Fail(key, "is not a list of " + std::to_string(N) + " numbers");
    }
    glm::vec<N, float> out(1.0f);
    for (std::size_t i = 0; i < value.size(); ++i) {
        out[static_cast<int>(i)] = Float(value[i], key);
    }
    return out;
}

}  // namespace

std::optional<nlohmann::json> ParseObject(std::string_view text, std::string& error) {
    if (text.size() > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    bool tooDeep = false;
    // The callback sees every nesting level as it opens, so a deep file stops before it is built.
    nlohmann::json::parser_callback_t limit = [&tooDeep](int depth, nlohmann::json::parse_event_t event,
                                                         nlohmann::json&) {
        // The root opens at depth 0, so 32 nested levels (depths 0 to 31) pass and the 33rd sets
        // the flag.
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxDepth) {
            tooDeep = true;
        }
        return !tooDeep;
    };
    nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), limit, false);
    // Tested ahead of is_discarded, because a callback that returns false also discards the value,
    // and the nesting error would then be reported as invalid JSON.
    if (tooDeep) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    if (root.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    return root;
}

float Float(const nlohmann::json& value, std::string_view key) {
    if (!value.is_number()) {
        Fail(key, "is not a number");
    }
    const double number = value.get<double>();
    // Checked as a double before narrowing: 1e39 is finite here but beyond float's maximum of
    // about 3.4e38, and converting such a value is undefined behaviour.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        Fail(key, "is not a finite number");
    }
    return static_cast<float>(number);
}

bool Bool(const nlohmann::json& value, std::string_view key) {
    if (!value.is_boolean()) {
        Fail(key, "is not true or false");
    }
    return value.get<bool>();
}

// The reference points into value, so it is valid only while that JSON node lives unchanged.
const std::string& String(const nlohmann::json& value, std::string_view key) {
    if (!value.is_string()) {
        Fail(key, "is not a text");
    }
    return value.get_ref<const std::string&>();
}

glm::vec2 Vec2(const nlohmann::json& value, std::string_view key) {
    return Vector<2>(value, key, 2);
}

glm::vec3 Vec3(const nlohmann::json& value, std::string_view key) {
    return Vector<3>(value, key, 3);
}

glm::vec4 Vec4(const nlohmann::json& value, std::string_view key, bool allowShort) {
    return Vector<4>(value, key, allowShort ? 3 : 4);
}

glm::ivec4 IVec4(const nlohmann::json& value, std::string_view key) {
    if (!value.is_array() || value.size() != 4) {
        Fail(key, "is not a list of 4 whole numbers");
    }
    glm::ivec4 out(0);
    for (int i = 0; i < 4; ++i) {
        const nlohmann::json& item = value[static_cast<std::size_t>(i)];
        if (!item.is_number_integer()) {
            Fail(key, "is not a list of 4 whole numbers");
        }
        const std::int64_t number = item.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            Fail(key, "holds a number out of range");
        }
        out[i] = static_cast<int>(number);
    }
    return out;
}

std::uint32_t LayerMask(const nlohmann::json& value, std::string_view key) {
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number < 0 || number > std::int64_t{0xFFFFFFFF}) {
            Fail(key, "is not a layer mask");
        }
        return static_cast<std::uint32_t>(number);
    }
    if (!value.is_array()) {
        Fail(key, "is not a list of layer names");
    }
    // Each name sets the bit of its layer index, so indices 0 and 3 give 1 | 8 = 9. A repeated
    // name changes nothing and an empty list gives 0.
    std::uint32_t mask = 0;
    for (const nlohmann::json& item : value) {
        const int layer = Layers::NameToLayer(String(item, key));
        if (layer < 0) {
            Fail(key, "names no layer: " + item.get<std::string>());
        }
        mask |= 1u << static_cast<unsigned>(layer);
    }
    return mask;
}

}  // namespace fen::renderjson
