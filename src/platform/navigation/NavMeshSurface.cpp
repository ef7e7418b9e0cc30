/*
 * Turns the JSON fields of a walkable surface into checked data and ties the surface component to
 * the navigation module. Reading stops with std::runtime_error at the first field of the wrong
 * shape, while the text variant turns such an error into a message and an empty result. ReadFields
 * stores the result in the component; Awake then hands the component to the module, which reads
 * the input, extents and baked entry back from it, so the fields must be in place before it wakes.
 * OnDestroy gives the mesh up again.
 */
#include "platform/navigation/NavMeshSurface.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/resources/JsonFile.h"

namespace fen {
namespace {

float Number(const nlohmann::json& value, const char* what) {
    if (!value.is_number()) {
        throw std::runtime_error(std::string("\"") + what + "\" holds something that is not a number");
    }
    return value.get<float>();
}

glm::vec3 Vector(const nlohmann::json& value, const char* what) {
    if (!value.is_array() || value.size() != 3) {
        throw std::runtime_error(std::string("\"") + what + "\" is not three numbers");
    }
    return {Number(value[0], what), Number(value[1], what), Number(value[2], what)};
}

// A missing key and an explicit null both give a null pointer, so either one leaves the caller's
// default standing. The pointer reaches into fields and is valid only as long as that object.
const nlohmann::json* Field(const nlohmann::json& fields, const char* name) {
    auto it = fields.find(name);
    return it == fields.end() || it->is_null() ? nullptr : &*it;
}

// Exactly 16 characters must be there and from_chars must consume them all. "00000000000000ff"
// gives 255, "ff" is refused for its length, and a "0x" prefix is refused because parsing stops at
// the x.
std::uint64_t DigestField(const nlohmann::json& baked, const char* name) {
    auto it = baked.find(name);
    if (it == baked.end() || !it->is_string() || it->get_ref<const std::string&>().size() != 16) {
        throw std::runtime_error(std::string("\"baked\" has no \"") + name + "\" of 16 hex digits");
    }
    const std::string& text = it->get_ref<const std::string&>();
    std::uint64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (problem != std::errc() || end != text.data() + text.size()) {
        throw std::runtime_error(std::string("\"baked\" has no \"") + name + "\" of 16 hex digits");
    }
    return value;
}

}  // namespace

std::string DigestText(std::uint64_t digest) {
    char text[17];
    // Sixteen digits and the terminating zero fill the buffer exactly. The zero padding gives the
    // length DigestField demands: 255 becomes "00000000000000ff".
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

WalkableSurface ReadWalkableSurface(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw std::runtime_error("the surface's fields are not an object");
    }
    WalkableSurface surface;
    NavSurfaceInput& input = surface.input;
    if (const nlohmann::json* vertices = Field(fields, "vertices")) {
        if (!vertices->is_array() || vertices->size() % 3 != 0) {
            throw std::runtime_error("\"vertices\" is not a list of x, y, z numbers");
        }
        input.vertices.reserve(vertices->size() / 3);
        // The size is a multiple of three here, so i + 1 and i + 2 stay inside the array; nine
        // numbers make three vertices.
        for (std::size_t i = 0; i < vertices->size(); i += 3) {
            input.vertices.emplace_back(Number((*vertices)[i], "vertices"), Number((*vertices)[i + 1], "vertices"),
                                        Number((*vertices)[i + 2], "vertices"));
        }
    }
    if (const nlohmann::json* triangles = Field(fields, "triangles")) {
        if (!triangles->is_array() || triangles->size() % 3 != 0) {
            throw std::runtime_error("\"triangles\" is not a list of index triples");
        }
        for (const nlohmann::json& index : *triangles) {
            // A number written as 1.0 is refused too, since the parser stores it as a float even
            // though its value is whole.
            if (!index.is_number_integer()) {
                throw std::runtime_error("\"triangles\" holds something that is not an index");
            }
            input.triangles.push_back(index.get<int>());
        }
    }
    if (const nlohmann::json* obstacles = Field(fields, "obstacles")) {
        if (!obstacles->is_array()) {
            throw std::runtime_error("\"obstacles\" is not a list of boxes");
        }
        for (const nlohmann::json& box : *obstacles) {
            if (!box.is_object() || !box.contains("center") || !box.contains("size")) {
                throw std::runtime_error("an obstacle is not a box of \"center\" and \"size\"");
            }
            // The contains checks above must come first: operator[] on a const JSON object may not
            // be asked for a missing key.
            input.obstacles.push_back({Vector(box["center"], "center"), Vector(box["size"], "size")});
        }
    }
    if (const nlohmann::json* settings = Field(fields, "settings")) {
        if (!settings->is_object()) {
            throw std::runtime_error("\"settings\" is not an object");
        }
        NavBuildSettings& s = input.settings;
        // Pairs each name with the member it fills, so a setting that is absent or null keeps the
        // default of NavBuildSettings.
        for (auto [name, target] :
             {std::pair{"cellSize", &s.cellSize}, std::pair{"cellHeight", &s.cellHeight},
              std::pair{"agentHeight", &s.agentHeight}, std::pair{"agentRadius", &s.agentRadius},
              std::pair{"agentMaxClimb", &s.agentMaxClimb}, std::pair{"agentMaxSlope", &s.agentMaxSlope}}) {
            if (const nlohmann::json* value = Field(*settings, name)) {
                *target = Number(*value, name);
            }
        }
    }
    if (const nlohmann::json* extents = Field(fields, "searchExtents")) {
        glm::vec3 half = Vector(*extents, "searchExtents");
        // Asking for "not all positive" also refuses NaN, which fails every comparison. Infinity
        // passes the comparisons but makes the sum infinite, which isfinite catches.
        if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f) || !std::isfinite(half.x + half.y + half.z)) {
            throw std::runtime_error("\"searchExtents\" are not three positive numbers");
        }
        surface.searchExtents = half;
    }
    if (const nlohmann::json* baked = Field(fields, "baked")) {
        auto data = baked->is_object() ? baked->find("data") : baked->end();
        // The order of these tests matters: data is looked into only once baked is known to be an
        // object that has the key.
        if (!baked->is_object() || data == baked->end() || !data->is_string() || data->get<std::string>().empty()) {
            throw std::runtime_error("\"baked\" has no \"data\" path");
        }
        // The digests are only recorded here; they are compared when the surface wakes and its
        // mesh is wanted.
        surface.baked =
            BakedNavMesh{data->get<std::string>(), DigestField(*baked, "input"), DigestField(*baked, "bytes")};
    }
    return surface;
}

std::optional<WalkableSurface> ReadWalkableSurfaceText(std::string_view text, std::string& error) {
    // Checked before parsing, so an oversized text costs no parse.
    if (text.size() > kMaxJsonFileBytes) {
        error = "is larger than " + std::to_string(kMaxJsonFileBytes) + " bytes";
        return std::nullopt;
    }
    nlohmann::json fields;
    if (!ParseJsonText(text, fields, error)) {
        return std::nullopt;
    }
    try {
        return ReadWalkableSurface(fields);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

void NavMeshSurface::ReadFields(const nlohmann::json& fields) {
    // Reading into a local first means a throw leaves the component as it was. On success
    // everything is replaced, so a field missing from the JSON goes back to its default and not to
    // its previous value.
    WalkableSurface surface = ReadWalkableSurface(fields);
    m_searchExtents = surface.searchExtents;
    m_input = std::move(surface.input);
    m_baked = std::move(surface.baked);
}

void NavMeshSurface::Awake() {
    NavigationSystem* system = NavigationSystem::Find(GetEngine());
    if (system == nullptr) {
        Log::Platform(LogLevel::Error, "A navigation surface woke without the navigation module: " + Name());
        return;
    }
    const LoadedScene& active = GetEngine().GetScenes().GetActiveScene();
    // Only a surface in the active scene passes that scene's name. Any other passes an empty one,
    // for which no mesh is looked up or kept, so its mesh cannot be stored under the name of a
    // scene it does not belong to.
    const std::string scene = GetGameObject().SceneHandle() == active.handle ? active.name : std::string();
    m_hasMesh = system->Activate(*this, scene);
}

void NavMeshSurface::OnDestroy() {
    // The module holds a plain pointer to the active surface, so it has to be told before this
    // object is gone.
    if (NavigationSystem* system = NavigationSystem::Find(GetEngine())) {
        system->Deactivate(*this);
    }
    m_hasMesh = false;
}

}  // namespace fen
