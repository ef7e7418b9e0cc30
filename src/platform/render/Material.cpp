/*
 * Reads .mat text into a Material and hands it out by resource path. ReadMaterialFile turns the
 * JSON into a plain MaterialFile, the loader registered by RegisterKind builds the Material from
 * that and wraps it in a MaterialAsset, and LoadMaterial fetches the wrapper and returns a pointer
 * to the material inside. RegisterKind has to run on the Resources before a path can load this
 * way. A file that cannot be read or parsed, or a texture that does not load, ends in a logged
 * error and a null asset.
 */
#include "platform/render/Material.h"

#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/render/JsonFields.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

constexpr std::array<std::pair<ShaderKind, const char*>, 5> kShaders = {{{ShaderKind::Lit, "Lit"},
                                                                         {ShaderKind::Unlit, "Unlit"},
                                                                         {ShaderKind::Particle, "Particle"},
                                                                         {ShaderKind::Line, "Line"},
                                                                         {ShaderKind::Projector, "Projector"}}};

}  // namespace

// The lookup takes a string_view without building a std::string because the map compares with
// std::less<>.
float Material::GetFloat(std::string_view name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

// The match is exact and case-sensitive: "Lit" is found, "lit" gives none.
std::optional<ShaderKind> ShaderFromName(std::string_view name) {
    for (const auto& [kind, text] : kShaders) {
        if (name == text) {
            return kind;
        }
    }
    return std::nullopt;
}

// Errors thrown by the field readers and by the branches here end in the catch below, which moves
// the message to error and returns none, so a caller gets no half-filled MaterialFile.
std::optional<MaterialFile> ReadMaterialFile(std::string_view text, std::string& error) {
    std::optional<nlohmann::json> root = renderjson::ParseObject(text, error);
    if (!root) {
        return std::nullopt;
    }
    MaterialFile out;
    try {
        for (const auto& [key, value] : root->items()) {
            if (key == "shader") {
                std::optional<ShaderKind> shader = ShaderFromName(renderjson::String(value, key));
                if (!shader) {
                    throw std::runtime_error("unknown shader \"" + value.get<std::string>() + "\"");
                }
                out.shader = *shader;
            } else if (key == "color") {
                // Allows three numbers, so [1, 0, 0] is read as (1, 0, 0, 1).
                out.color = renderjson::Vec4(value, key, true);
            } else if (key == "texture") {
                out.texture = renderjson::String(value, key);
            } else if (key == "blend") {
                const std::string& blend = renderjson::String(value, key);
                if (blend == "opaque") {
                    out.blend = BlendMode::Opaque;
                } else if (blend == "alpha") {
                    out.blend = BlendMode::Alpha;
                } else if (blend == "additive") {
                    out.blend = BlendMode::Additive;
                } else {
                    throw std::runtime_error("unknown blend \"" + blend + "\"");
                }
            } else if (key == "floats") {
                if (!value.is_object()) {
                    throw std::runtime_error("\"floats\" is not an object of numbers");
                }
                for (const auto& [name, number] : value.items()) {
                    // The float's own name serves as the key, so an error names the entry and not
                    // "floats".
                    out.floats.insert_or_assign(name, renderjson::Float(number, name));
                }
            } else {
                throw std::runtime_error("unknown field \"" + key + "\"");
            }
        }
    } catch (const std::exception& problem) {
        error = problem.what();
        return std::nullopt;
    }
    return out;
}

void MaterialAsset::RegisterKind(Resources& resources) {
    // Reading the file may run on a worker thread, which then reads the texture ahead too; the material is made, its
    // texture loaded and the log written at the load.
    resources.RegisterKind<MaterialAsset>(
        "Material", {".mat"}, [&resources](const std::filesystem::path& file, AssetNames& names) -> Resources::Loader {
            // resources is captured by reference here and in the loader returned below, so it must
            // outlive both.
            std::string error;
            std::optional<std::string> bytes = ReadFileBounded(file, kMaxRenderAssetBytes, error);
            if (!bytes) {
                // A failed read still returns a loader, so its error is logged in the load step
                // like the other failures.
                return [error](const std::filesystem::path& source, const std::string&) -> std::shared_ptr<Asset> {
                    Log::Platform(LogLevel::Error, source.string() + " " + error);
                    return nullptr;
                };
            }
            std::optional<MaterialFile> values = ReadMaterialFile(*bytes, error);
            if (values && !values->texture.empty()) {
                names.Add<Texture>(values->texture);
            }
            // The loader owns the parsed values and the message, since the locals they come from
            // are gone by the time it runs.
            return [&resources, values = std::move(values), error](const std::filesystem::path& source,
                                                                   const std::string& path) -> std::shared_ptr<Asset> {
                if (!values) {
                    Log::Platform(LogLevel::Error, "Material " + source.string() + " refused: " + error);
                    return nullptr;
                }
                auto material = std::make_unique<Material>(source.stem().string());
                material->SetShader(values->shader);
                material->SetBlend(values->blend);
                material->SetColor(values->color);
                for (const auto& [name, value] : values->floats) {
                    material->SetFloat(name, value);
                }
                if (!values->texture.empty()) {
                    // Resolved before the asset is made, so a texture that fails gives null and
                    // not a material drawn without it.
                    std::shared_ptr<const Texture> texture = resources.LoadAsset<Texture>(values->texture);
                    if (!texture) {
                        Log::Platform(LogLevel::Error, "Material " + source.string() + " refused: its texture " +
                                                           values->texture + " did not load");
                        return nullptr;
                    }
                    material->SetTexture(std::move(texture));
                }
                return std::make_shared<MaterialAsset>(path, std::move(material));
            };
        });
}

// The result points at the material but counts references on the asset. The Material belongs to
// the unique_ptr inside MaterialAsset, so a separate shared_ptr owning it would delete it twice.
std::shared_ptr<Material> LoadMaterial(std::string_view path) {
    std::shared_ptr<const MaterialAsset> asset = Resources::Load<MaterialAsset>(path);
    if (!asset) {
        return nullptr;
    }
    // The material shares its wrapper's ownership: while anyone holds it, resources see the path as used.
    return std::shared_ptr<Material>(asset, &asset->GetMaterial());
}

}  // namespace fen
