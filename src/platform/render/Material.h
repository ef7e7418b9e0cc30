#pragma once
// Material: how a renderer draws (shader, colour, texture, named floats, blend). Materials are shared by
// reference: a change shows on every renderer that uses the object. Loading a path (.mat) gives the same mutable
// object to every caller until it is released as unused; Copy() makes an independent one.
// .mat files are JSON: {"shader": "Lit"|"Unlit"|"Particle"|"Line"|"Projector", "color": [r, g, b, a] (0..1),
// "texture": resource path, "floats": {"_Opacity": 1.0, ...}, "blend": "opaque"|"alpha"|"additive"}; every key is
// optional (Lit, white, no texture, opaque); an unknown key or a value of the wrong type refuses the file.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"
#include "platform/resources/Asset.h"

namespace fen {

class Resources;

class Material {
  public:
    Material() = default;
    explicit Material(std::string name) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    ShaderKind Shader() const { return m_shader; }
    void SetShader(ShaderKind shader) { m_shader = shader; }
    BlendMode Blend() const { return m_blend; }
    void SetBlend(BlendMode blend) { m_blend = blend; }

    glm::vec4 Color() const { return m_color; }
    void SetColor(glm::vec4 color) { m_color = color; }

    const std::shared_ptr<const Texture>& GetTexture() const { return m_texture; }
    void SetTexture(std::shared_ptr<const Texture> texture) { m_texture = std::move(texture); }

    bool HasFloat(std::string_view name) const { return m_floats.find(name) != m_floats.end(); }
    // 0 for a name never set.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string name, float value) { m_floats.insert_or_assign(std::move(name), value); }
    const std::map<std::string, float, std::less<>>& Floats() const { return m_floats; }

    // An independent material with the same values and name.
    std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

  private:
    std::string m_name;
    ShaderKind m_shader = ShaderKind::Lit;
    BlendMode m_blend = BlendMode::Opaque;
    glm::vec4 m_color{1.0f};
    std::shared_ptr<const Texture> m_texture;
    std::map<std::string, float, std::less<>> m_floats;
};

// The name a shader has in .mat files; none for an unknown name.
std::optional<ShaderKind> ShaderFromName(std::string_view name);

// What a .mat file says; the texture stays a path for the loader to resolve.
struct MaterialFile {
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    glm::vec4 color{1.0f};
    std::string texture;
    std::map<std::string, float, std::less<>> floats;
};

// Reads a .mat file's text (within the JSON size and nesting limits); none, with the reason in error.
std::optional<MaterialFile> ReadMaterialFile(std::string_view text, std::string& error);

// Holds the one mutable material of a path; resources keep this wrapper, callers get the material.
class MaterialAsset : public Asset {
  public:
    MaterialAsset(std::string path, std::unique_ptr<Material> material)
        : Asset(std::move(path)), m_material(std::move(material)) {}
    Material& GetMaterial() const { return *m_material; }

    // Makes .mat files loadable as MaterialAsset.
    static void RegisterKind(Resources& resources);

  private:
    std::unique_ptr<Material> m_material;
};

// The material of a resource path: the same object for every caller while anyone holds it (holding it keeps the
// file's entry loaded); null, logged, when it cannot load. Named after the file.
std::shared_ptr<Material> LoadMaterial(std::string_view path);

}  // namespace fen
