/*
 * Keeps what a camera or projector draws with: material slots, mesh, line points and projection
 * settings, and derives world bounds, world points and matrices from them. On waking, a component
 * enters the lists of the engine's render system, if one is found. Private material copies replace
 * the shared ones in the same slots, so after the first access the shared getters return the
 * copies too, until a setter assigns again. Projector does this with one slot and a flag.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Registry.h"
#include "platform/render/RenderSystem.h"

namespace fen {
namespace {

// An empty path becomes a null slot instead of being skipped, since a slot's index picks the
// submesh: ["", "b.mat"] keeps b.mat at index 1. An exception here leaves the caller's old
// materials in place.
std::vector<std::shared_ptr<Material>> ReadMaterials(const nlohmann::json& value) {
    if (!value.is_array()) {
        throw std::runtime_error("\"materials\" is not a list of resource paths");
    }
    std::vector<std::shared_ptr<Material>> out;
    for (const nlohmann::json& item : value) {
        const std::string& path = renderjson::String(item, "materials");
        out.push_back(path.empty() ? nullptr : LoadMaterial(path));
    }
    return out;
}

// Refuses zero, negative, infinite and NaN values: an aspect ratio of 0 on a projector that has
// 1.5 gives back 1.5.
float PositiveOr(float value, float fallback, const std::string& owner, const char* what) {
    if (std::isfinite(value) && value > 0.0f) {
        return value;
    }
    Log::Platform(LogLevel::Warning, owner + ": " + what + " is not above 0; the previous value is kept");
    return fallback;
}

}  // namespace

std::shared_ptr<Material> MakeInstance(const std::shared_ptr<Material>& material) {
    if (!material) {
        return nullptr;
    }
    std::shared_ptr<Material> copy = material->Copy();
    copy->SetName(material->Name() + " (Instance)");
    return copy;
}

void Renderer::Awake() {
    if (RenderSystem* system = RenderSystem::Find(GetEngine())) {
        Enlist(system->m_renderers, this);
        if (auto* particles = dynamic_cast<ParticleSystem*>(this)) {
            Enlist(system->m_particles, particles);
        }
    }
}

std::shared_ptr<Material> Renderer::SharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    m_materials = std::move(materials);
    // These are bare addresses, valid while the slots own the copies. One left over could match a
    // later material at the same address, which would then pass for an own copy.
    m_ownCopies.clear();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
        return;
    }
    // Must come before the assignment, while the slot still gives the old material's address. The
    // other slots keep their copies.
    std::erase(m_ownCopies, m_materials.front().get());
    m_materials.front() = std::move(material);
}

// Works slot by slot, so a material used twice gets two copies: [A, null, A] becomes [A1, null,
// A2]. A second call finds both addresses in m_ownCopies and changes nothing.
const std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
    for (std::size_t i = 0; i < m_materials.size(); ++i) {
        const bool own = std::find(m_ownCopies.begin(), m_ownCopies.end(), m_materials[i].get()) != m_ownCopies.end();
        if (!own && m_materials[i]) {
            m_materials[i] = MakeInstance(m_materials[i]);
            m_ownCopies.push_back(m_materials[i].get());
        }
    }
    return m_materials;
}

std::shared_ptr<Material> Renderer::GetMaterial() {
    const auto& materials = Materials();
    return materials.empty() ? nullptr : materials.front();
}

void Renderer::ReportIncomplete(std::string_view reason) {
    if (m_reported) {
        return;
    }
    // Stays set from here on, so a later call with another reason is silent as well.
    m_reported = true;
    Log::Platform(LogLevel::Warning, TypeName() + " on " + Name() + " draws nothing: " + std::string(reason));
}

void Renderer::ReadFields(const nlohmann::json& fields) {
    if (auto it = fields.find("materials"); it != fields.end()) {
        SetSharedMaterials(ReadMaterials(*it));
    }
}

Bounds MeshRenderer::WorldBounds() const {
    if (!m_mesh) {
        return {GetTransform().Position(), glm::vec3(0.0f)};
    }
    const Bounds local = m_mesh->GetBounds();
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    const glm::vec3 center = glm::vec3(model * glm::vec4(local.center, 1.0f));
    // The box around the turned box: each world axis takes the absolute sum of the local half sizes on it.
    const glm::mat3 basis(model);
    glm::vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // Half sizes (1, 2, 3) turned 90 degrees about z give the columns (0, 1, 0), (-1, 0, 0)
        // and (0, 0, 1), so the sum is (2, 1, 3). Without the absolute value the second column
        // would give -2 in x.
        extents += glm::abs(basis[axis]) * local.extents[axis];
    }
    return {center, extents};
}

void MeshRenderer::ReadFields(const nlohmann::json& fields) {
    Renderer::ReadFields(fields);
    if (auto it = fields.find("mesh"); it != fields.end()) {
        const std::string& path = renderjson::String(*it, "mesh");
        m_mesh = path.empty() ? nullptr : LoadMesh(path);
    }
}

// An index past the end is ignored; the list does not grow, so SetPoints has to set its length
// first.
void LineRenderer::SetPosition(std::size_t index, glm::vec3 point) {
    if (index < m_points.size()) {
        m_points[index] = point;
    }
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    if (m_worldSpace) {
        return m_points;
    }
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    std::vector<glm::vec3> out;
    out.reserve(m_points.size());
    for (const glm::vec3& p : m_points) {
        out.emplace_back(model * glm::vec4(p, 1.0f));
    }
    return out;
}

void LineRenderer::ReadFields(const nlohmann::json& fields) {
    Renderer::ReadFields(fields);
    if (auto it = fields.find("points"); it != fields.end()) {
        if (!it->is_array()) {
            throw std::runtime_error("\"points\" is not a list of points");
        }
        m_points.clear();
        for (const nlohmann::json& point : *it) {
            m_points.push_back(renderjson::Vec3(point, "points"));
        }
    }
    if (auto it = fields.find("width"); it != fields.end()) {
        m_width = renderjson::Float(*it, "width");
    }
    if (auto it = fields.find("color"); it != fields.end()) {
        m_color = renderjson::Vec4(*it, "color", true);
    }
    if (auto it = fields.find("worldSpace"); it != fields.end()) {
        m_worldSpace = renderjson::Bool(*it, "worldSpace");
    }
}

void Projector::Awake() {
    if (RenderSystem* system = RenderSystem::Find(GetEngine())) {
        Enlist(system->m_projectors, this);
    }
}

void Projector::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    m_own = false;
}

std::shared_ptr<Material> Projector::GetMaterial() {
    if (!m_own && m_material) {
        m_material = MakeInstance(m_material);
        m_own = true;
    }
    return m_material;
}

void Projector::SetOrthographicSize(float size) {
    m_size = PositiveOr(size, m_size, "Projector " + Name(), "orthographic size");
}

void Projector::SetFieldOfView(float degrees) {
    // The cap stays below 180 degrees, where the tangent of the half angle in the perspective
    // matrix has no finite value: 200 becomes 179, while -5 keeps the old angle.
    m_fieldOfView = std::min(PositiveOr(degrees, m_fieldOfView, "Projector " + Name(), "field of view"), 179.0f);
}

void Projector::SetAspectRatio(float aspect) {
    m_aspect = PositiveOr(aspect, m_aspect, "Projector " + Name(), "aspect ratio");
}

// Takes both planes or neither. Equal planes would divide by zero in the projection, and a
// perspective needs its near plane in front of the apex; an orthographic box may start behind the
// object, as with -5 to 5.
void Projector::SetClipPlanes(float nearPlane, float farPlane) {
    if (!std::isfinite(nearPlane) || !std::isfinite(farPlane) || farPlane <= nearPlane ||
        (!m_orthographic && nearPlane <= 0.0f)) {
        Log::Platform(LogLevel::Warning, "Projector " + Name() + ": clip planes refused; the previous ones are kept");
        return;
    }
    m_near = nearPlane;
    m_far = farPlane;
}

// Built from position and rotation alone, so the object's scale does not stretch the projected
// area.
glm::mat4 Projector::ViewMatrix() const {
    const Transform& t = GetTransform();
    return glm::inverse(glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation()));
}

glm::mat4 Projector::ProjectionMatrix() const {
    if (m_orthographic) {
        return glm::orthoLH_NO(-m_size * m_aspect, m_size * m_aspect, -m_size, m_size, m_near, m_far);
    }
    // SetOrthographic does not check the planes again, so a near plane of 0 or less, accepted for
    // a box, can still be set here.
    return glm::perspectiveLH_NO(glm::radians(m_fieldOfView), m_aspect, std::max(m_near, 0.01f), m_far);
}

void Projector::ReadFields(const nlohmann::json& fields) {
    namespace rj = renderjson;
    if (auto it = fields.find("materials"); it != fields.end()) {
        std::vector<std::shared_ptr<Material>> materials = ReadMaterials(*it);
        SetSharedMaterial(materials.empty() ? nullptr : materials.front());
    }
    if (auto it = fields.find("orthographic"); it != fields.end()) {
        m_orthographic = rj::Bool(*it, "orthographic");
    }
    if (auto it = fields.find("size"); it != fields.end()) {
        SetOrthographicSize(rj::Float(*it, "size"));
    }
    if (auto it = fields.find("fieldOfView"); it != fields.end()) {
        SetFieldOfView(rj::Float(*it, "fieldOfView"));
    }
    if (auto it = fields.find("aspect"); it != fields.end()) {
        SetAspectRatio(rj::Float(*it, "aspect"));
    }
    float nearPlane = m_near;
    float farPlane = m_far;
    if (auto it = fields.find("near"); it != fields.end()) {
        nearPlane = rj::Float(*it, "near");
    }
    if (auto it = fields.find("far"); it != fields.end()) {
        farPlane = rj::Float(*it, "far");
    }
    // Comes after "orthographic", on which the check depends, and passes both planes at once: with
    // an old far of 100, a new near of 150 would be refused before its far of 200 arrived.
    SetClipPlanes(nearPlane, farPlane);
    if (auto it = fields.find("ignoreLayers"); it != fields.end()) {
        m_ignoreLayers = rj::LayerMask(*it, "ignoreLayers");
    }
}

}  // namespace fen
