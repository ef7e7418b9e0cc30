#pragma once
// Renderers: what a camera draws of an object. They share a base (enabled, materials). Materials come in two
// views, as the game uses them:
//  - SharedMaterials(): the material objects as assigned; changing one shows on every renderer that uses it.
//  - Materials(): the renderer's own copies. The first access replaces every slot that is not yet the renderer's
//    own by a copy named "<name> (Instance)", so tinting them leaves other users alone; later accesses give the
//    same copies. Assigning shared materials again makes those slots shared once more.
// A renderer without a mesh or a material draws nothing (logged once).
//
// MeshRenderer carries its mesh itself (no separate filter): material i draws submesh i.
// Template fields: "enabled" (every component), "materials" [paths] (all renderers); MeshRenderer "mesh" (path);
// LineRenderer "points" [[x, y, z], ...], "width", "color", "worldSpace"; Projector "orthographic", "size",
// "fieldOfView", "aspect", "near", "far", "ignoreLayers" (layer names or a bit mask).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace fen {

class Renderer : public Component {
  public:
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return m_materials; }
    // The first shared material; null when there is none.
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The renderer's own copies (see above); null slots stay null.
    const std::vector<std::shared_ptr<Material>>& Materials();
    // The first own copy; null when there is no material.
    std::shared_ptr<Material> GetMaterial();

    // Logs once per renderer that it draws nothing for the reason given; the packet builder calls it.
    void ReportIncomplete(std::string_view reason);

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;

  private:
    std::vector<std::shared_ptr<Material>> m_materials;
    // The copies this renderer made (kept apart from the slots so a renderer never accessed allocates nothing).
    std::vector<const Material*> m_ownCopies;
    bool m_reported = false;
};

class MeshRenderer : public Renderer {
  public:
    const std::shared_ptr<Mesh>& GetMesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    // The mesh's bounds in world space (an axis-aligned box around the transformed box).
    Bounds WorldBounds() const;

    void ReadFields(const nlohmann::json& fields) override;

  private:
    std::shared_ptr<Mesh> m_mesh;
};

class LineRenderer : public Renderer {
  public:
    const std::vector<glm::vec3>& Points() const { return m_points; }
    void SetPoints(std::vector<glm::vec3> points) { m_points = std::move(points); }
    void SetPosition(std::size_t index, glm::vec3 point);
    float Width() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }
    // True: the points are world positions; false: local to the object.
    bool WorldSpace() const { return m_worldSpace; }
    void SetWorldSpace(bool worldSpace) { m_worldSpace = worldSpace; }
    std::vector<glm::vec3> WorldPoints() const;

    void ReadFields(const nlohmann::json& fields) override;

  private:
    std::vector<glm::vec3> m_points;
    float m_width = 0.1f;
    glm::vec4 m_color{1.0f};
    bool m_worldSpace = true;
};

// Projects its material along its +z onto the opaque geometry in its frustum (an orthographic box or a
// perspective pyramid), except on its ignored layers. The material's floats (e.g. "_Opacity", "_MoveCirle") reach
// the shader. Not a Renderer: it has one material of its own.
class Projector : public Component {
  public:
    const std::shared_ptr<Material>& SharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Its own copy, made at first access ("<name> (Instance)").
    std::shared_ptr<Material> GetMaterial();

    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Half height of the orthographic box.
    float OrthographicSize() const { return m_size; }
    void SetOrthographicSize(float size);
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees);
    float AspectRatio() const { return m_aspect; }
    void SetAspectRatio(float aspect);
    float NearClipPlane() const { return m_near; }
    float FarClipPlane() const { return m_far; }
    void SetClipPlanes(float nearPlane, float farPlane);
    std::uint32_t IgnoreLayers() const { return m_ignoreLayers; }
    void SetIgnoreLayers(std::uint32_t mask) { m_ignoreLayers = mask; }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;

  private:
    std::shared_ptr<Material> m_material;
    bool m_own = false;
    bool m_orthographic = true;
    float m_size = 1.0f;
    float m_fieldOfView = 30.0f;
    float m_aspect = 1.0f;
    float m_near = 0.1f;
    float m_far = 100.0f;
    std::uint32_t m_ignoreLayers = 0;
};

// "<name> (Instance)" copy of a material; null for null.
std::shared_ptr<Material> MakeInstance(const std::shared_ptr<Material>& material);

}  // namespace fen
