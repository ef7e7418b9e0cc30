/*
 * Turns the JSON text of a description into finished models, or into the text of the first problem
 * found. ReadDescription parses the text and hands each entry to ReadModel, which settles the
 * material slots and then lets AddPart walk the tree of parts. AddPart passes transform, slot and
 * colour down through groups, has each other part built by MakeShape and appends it to the model's
 * mesh. Bad content ends in Fail, whose exception names the place as a path grown on the way down,
 * such as "meshes[0] (Mesh/Lamp).parts[1].color[2]"; ReadDescription catches it.
 */
#include "Description.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <stdexcept>

namespace fen::meshgen {

namespace {

using nlohmann::json;

// A type of its own lets ReadDescription catch these failures alone; other exceptions, such as
// running out of memory, pass on to the caller.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Since it never returns, code after a failed check can rely on the checked value, and MakeShape
// can end in a call to it without a return.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw DescriptionError(where + ": " + what);
}

// A misspelt key is refused rather than ignored, since otherwise the measure it was meant to set
// would silently take its default.
void OnlyKeys(const json& object, const std::set<std::string>& allowed, const std::string& where) {
    if (!object.is_object())
        Fail(where, "not an object");
    for (const auto& item : object.items()) {
        if (!allowed.contains(item.key()))
            Fail(where, "unknown key \"" + item.key() + "\"");
    }
}

float Number(const json& value, const std::string& where, float lo, float hi) {
    if (!value.is_number())
        Fail(where, "not a number");
    // The range, bounds included, is tested on the double before narrowing, so a value too large
    // for a float is refused before the cast.
    const double d = value.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        Fail(where, "out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return static_cast<float>(d);
}

float NumberOr(const json& part, const char* key, float fallback, const std::string& where, float lo, float hi) {
    // Only an absent key gives the fallback; a key set to null is present and fails in Number.
    return part.contains(key) ? Number(part[key], where + "." + key, lo, hi) : fallback;
}

int CountOr(const json& part, const char* key, int fallback, const std::string& where, int lo, int hi) {
    if (!part.contains(key))
        return fallback;
    const json& value = part[key];
    // The stored kind of number counts: 24 passes but 24.0 is refused. Comparing as long long
    // keeps a value such as 5000000000 whole, where reading it as int first would cut it.
    if (!value.is_number_integer() || value.get<long long>() < lo || value.get<long long>() > hi)
        Fail(where + "." + key, "not a whole number in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return value.get<int>();
}

std::vector<float> Vector(const json& value, std::size_t minSize, std::size_t maxSize, const std::string& where,
                          float lo, float hi) {
    // Callers index the result up to minSize - 1 without looking at its size, so they depend on
    // this test.
    if (!value.is_array() || value.size() < minSize || value.size() > maxSize)
        Fail(where, "not an array of " + std::to_string(minSize) +
                        (minSize == maxSize ? "" : " to " + std::to_string(maxSize)) + " numbers");
    std::vector<float> out;
    for (std::size_t i = 0; i < value.size(); ++i)
        out.push_back(Number(value[i], where + "[" + std::to_string(i) + "]", lo, hi));
    return out;
}

glm::vec3 Vec3Or(const json& part, const char* key, glm::vec3 fallback, const std::string& where, float lo, float hi) {
    if (!part.contains(key))
        return fallback;
    const std::vector<float> v = Vector(part[key], 3, 3, where + "." + key, lo, hi);
    return glm::vec3(v[0], v[1], v[2]);
}

constexpr float kMaxLength = 1000.0f;
// Also the least size of a scale factor, so that neither a measure nor a scale can collapse a part
// to nothing.
constexpr float kMinLength = 1e-4f;

// Holds references into the Model that ReadModel is filling, so it must not outlive that model,
// and the slot list must not change while parts are added. `used` has one entry per slot.
struct Context {
    ModelMesh& mesh;
    const std::vector<std::string>& materials;
    std::vector<bool> used;
};

Shape MakeShape(const std::string& shape, const json& part, const std::string& where) {
    if (shape == "quad" || shape == "plane") {
        glm::vec2 size(1.0f);
        if (part.contains("size")) {
            const std::vector<float> v = Vector(part["size"], 2, 2, where + ".size", kMinLength, kMaxLength);
            size = glm::vec2(v[0], v[1]);
        }
        if (shape == "quad")
            return Quad(size.x, size.y);
        int nx = 1;
        int nz = 1;
        if (part.contains("divisions")) {
            const std::vector<float> v = Vector(part["divisions"], 2, 2, where + ".divisions", 1, 128);
            // Vector gives floats, so whole numbers are checked here: [2, 4.0] passes and [2.5, 4]
            // fails. Up to 128 the casts below are exact.
            if (v[0] != std::floor(v[0]) || v[1] != std::floor(v[1]))
                Fail(where + ".divisions", "not whole numbers");
            nx = static_cast<int>(v[0]);
            nz = static_cast<int>(v[1]);
        }
        return Plane(size.x, size.y, nx, nz);
    }
    if (shape == "box")
        return Box(Vec3Or(part, "size", glm::vec3(1.0f), where, kMinLength, kMaxLength));
    const int segments = CountOr(part, "segments", 24, where, 3, 128);
    const float radius = NumberOr(part, "radius", 0.5f, where, kMinLength, kMaxLength);
    if (shape == "cylinder")
        return Cylinder(radius, NumberOr(part, "height", 1.0f, where, kMinLength, kMaxLength), segments);
    // Sphere counts rings from pole to pole. A single ring would leave just the two poles, both of
    // radius zero, and no surface, hence the minimum of 2.
    if (shape == "sphere")
        return Sphere(radius, segments, CountOr(part, "rings", 16, where, 2, 64));
    if (shape == "capsule") {
        const float height = NumberOr(part, "height", 2.0f, where, kMinLength, kMaxLength);
        // Capsule uses height - 2 * radius as its straight side, which must not be negative. The
        // defaults leave 2 - 2 * 0.5 = 1; a height of 0.8 with that radius is refused.
        if (height < 2.0f * radius)
            Fail(where + ".height", "shorter than the capsule's two radii");
        return Capsule(radius, height, segments, CountOr(part, "rings", 8, where, 1, 32));
    }
    Fail(where + ".shape", "unknown shape \"" + shape + "\"");
}

const std::set<std::string>& KeysOf(const std::string& shape) {
    static const std::set<std::string> common = {"shape", "position", "rotation", "scale", "material", "color"};
    // `common` is static, so the lambda can use it without a capture; it has to be declared before
    // the sets built from it.
    static const auto with = [](std::initializer_list<std::string> extra) {
        std::set<std::string> keys = common;
        keys.insert(extra);
        return keys;
    };
    static const std::set<std::string> quad = with({"size"});
    static const std::set<std::string> plane = with({"size", "divisions"});
    static const std::set<std::string> round = with({"radius", "height", "segments", "rings"});
    static const std::set<std::string> group = with({"parts"});
    if (shape == "quad" || shape == "box")
        return quad;
    if (shape == "plane")
        return plane;
    if (shape == "group")
        return group;
    // An unknown shape name also ends here. If its keys pass, MakeShape is the one to report the
    // name.
    return round;
}

void AddPart(Context& context, const json& part, const glm::mat4& parent, int parentSlot, glm::vec4 parentColor,
             const std::string& where) {
    // Here and below, contains is asked before a key is looked up, because operator[] on a const
    // json must not be given an absent key.
    if (!part.is_object() || !part.contains("shape") || !part["shape"].is_string())
        Fail(where, "a part needs a \"shape\" text");
    const std::string shape = part["shape"].get<std::string>();
    OnlyKeys(part, KeysOf(shape), where);

    const glm::vec3 position = Vec3Or(part, "position", glm::vec3(0.0f), where, -kMaxLength, kMaxLength);
    const glm::vec3 rotation = Vec3Or(part, "rotation", glm::vec3(0.0f), where, -3600.0f, 3600.0f);
    const glm::vec3 scale = Vec3Or(part, "scale", glm::vec3(1.0f), where, -kMaxLength, kMaxLength);
    for (int i = 0; i < 3; ++i) {
        // Negative factors pass, as they mirror the part. Near-zero ones would leave Append with a
        // matrix it can't invert for the normals.
        if (std::fabs(scale[i]) < kMinLength)
            Fail(where + ".scale", "a scale of zero flattens the part");
    }
    // The part's own transform acts first and the parent's after it: a part at (1, 0, 0) in a
    // group at (0, 2, 0) has its origin at (1, 2, 0).
    const glm::mat4 matrix = parent * PartMatrix(position, rotation, scale);

    int slot = parentSlot;
    if (part.contains("material")) {
        if (!part["material"].is_string())
            Fail(where + ".material", "not a text");
        const std::string name = part["material"].get<std::string>();
        // Forgets the inherited slot, so that a name that matches nothing is noticed instead of
        // falling back to the parent's.
        slot = -1;
        for (std::size_t i = 0; i < context.materials.size(); ++i) {
            if (context.materials[i] == name)
                slot = static_cast<int>(i);
        }
        if (slot < 0)
            Fail(where + ".material", "no material slot \"" + name + "\"");
    }
    glm::vec4 color = parentColor;
    if (part.contains("color")) {
        const std::vector<float> c = Vector(part["color"], 3, 4, where + ".color", 0.0f, 1.0f);
        // The colour replaces the parent's rather than multiplying it. With three numbers alpha is
        // 1, even where the parent's was lower.
        color = glm::vec4(c[0], c[1], c[2], c.size() == 4 ? c[3] : 1.0f);
        context.mesh.hasColors = true;
    }

    if (shape == "group") {
        if (!part.contains("parts") || !part["parts"].is_array() || part["parts"].empty())
            Fail(where, "a group needs a non-empty \"parts\" array");
        for (std::size_t i = 0; i < part["parts"].size(); ++i)
            AddPart(context, part["parts"][i], matrix, slot, color, where + ".parts[" + std::to_string(i) + "]");
        return;
    }
    Append(context.mesh, MakeShape(shape, part, where), matrix, slot, color);
    // Only a part with geometry marks its slot. A group whose children all name other materials
    // leaves its own slot unused, which ReadModel may then refuse.
    context.used[static_cast<std::size_t>(slot)] = true;
}

bool ValidPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Without a further '/', find gives npos and min turns that into the end of the path. For
        // "a/b" the pieces are [0, 1) and [2, 3), then start is 4 and the loop ends. Whole pieces
        // are compared, so "a..b" passes and "a/../b" does not.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string piece = path.substr(start, end - start);
        if (piece == "." || piece == "..")
            return false;
        start = end + 1;
    }
    for (char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == ' ' || c == '/' || c == '.';
        if (!plain)
            return false;
    }
    return true;
}

Model ReadModel(const json& entry, const std::string& where) {
    OnlyKeys(entry, {"path", "materials", "parts"}, where);
    if (!entry.contains("path") || !entry["path"].is_string() || !ValidPath(entry["path"].get<std::string>()))
        Fail(where + ".path", "a relative resource path of letters, digits, '_', '-', ' ' and '/' is needed");
    Model model;
    model.path = entry["path"].get<std::string>();
    const std::string at = where + " (" + model.path + ")";
    std::vector<std::string> materials = {"Default"};
    if (entry.contains("materials")) {
        const json& list = entry["materials"];
        if (!list.is_array() || list.empty())
            Fail(at + ".materials", "not a non-empty array of names");
        // Drops "Default", so that slot 0 is the first name listed.
        materials.clear();
        for (const json& name : list) {
            if (!name.is_string() || name.get<std::string>().empty())
                Fail(at + ".materials", "a slot name is not a non-empty text");
            // AddPart finds a slot by its name, so a name may stand for one slot only.
            for (const std::string& seen : materials) {
                if (seen == name.get<std::string>())
                    Fail(at + ".materials", "slot \"" + seen + "\" is named twice");
            }
            materials.push_back(name.get<std::string>());
        }
    }
    if (!entry.contains("parts") || !entry["parts"].is_array() || entry["parts"].empty())
        Fail(at, "a model needs a non-empty \"parts\" array");
    model.mesh.materials = materials;
    Context context{model.mesh, model.mesh.materials, std::vector<bool>(materials.size(), false)};
    // Top-level parts start from slot 0, an identity transform and opaque white, which is what
    // they keep when they name nothing else.
    for (std::size_t i = 0; i < entry["parts"].size(); ++i)
        AddPart(context, entry["parts"][i], glm::mat4(1.0f), 0, glm::vec4(1.0f),
                at + ".parts[" + std::to_string(i) + "]");
    // Append grows the list only as far as the highest slot drawn, so later slots may have no
    // entry yet; the loop below indexes them all.
    model.mesh.submeshes.resize(materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        // A slot can be used and still be empty when Orient dropped all the triangles placed in
        // it.
        if (!context.used[i] || model.mesh.submeshes[i].empty())
            Fail(at + ".materials", "slot \"" + materials[i] + "\" draws nothing");
    }
    return model;
}

}  // namespace

std::optional<std::vector<Model>> ReadDescription(const std::string& text, std::string& error) {
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    try {
        OnlyKeys(root, {"meshes"}, "description");
        if (!root.contains("meshes") || !root["meshes"].is_array())
            Fail("description", "needs a \"meshes\" array");
        std::vector<Model> models;
        std::set<std::string> paths;
        for (std::size_t i = 0; i < root["meshes"].size(); ++i) {
            Model model = ReadModel(root["meshes"][i], "meshes[" + std::to_string(i) + "]");
            // Paths are compared exactly, so two that differ only in case count as different. The
            // set keeps its own copy, which lets the model be moved away below.
            if (!paths.insert(model.path).second)
                Fail("meshes[" + std::to_string(i) + "].path", "\"" + model.path + "\" is described twice");
            models.push_back(std::move(model));
        }
        // An empty "meshes" array is valid and gives an empty list, not nullopt; `error` is left
        // untouched on success.
        return models;
    } catch (const DescriptionError& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace fen::meshgen
