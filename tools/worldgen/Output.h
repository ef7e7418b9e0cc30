#pragma once
// What the map and character writers share: the file set they fill and the mesh and material writers.

#include <map>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Json.h"
#include "World.h"

namespace fen::worldgen {

struct Output {
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::string error;  // the first thing that stopped the build

    bool Failed() const { return !error.empty(); }
    void Fail(const std::string& what) {
        if (error.empty()) {
            error = what;
        }
    }
    // Adds a file; the same path twice with other bytes is a generator fault.
    void Add(const std::string& path, std::vector<std::uint8_t> bytes);
    // "Path/Name" + ".glb" from a mesh.
    void AddMesh(const std::string& resourcePath, const meshgen::ModelMesh& mesh);
    // "Path/Name" + ".mat": a plain material of one colour.
    void AddMaterial(const std::string& resourcePath, const std::string& shader, const std::string& blend,
                     glm::vec4 color);
};

// A mesh of one material slot built from parts.
struct MeshBuilder {
    meshgen::ModelMesh mesh;
    MeshBuilder() { mesh.materials = {"Default"}; }
    MeshBuilder& Add(const meshgen::Shape& shape, glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f),
                     glm::vec3 scale = glm::vec3(1.0f), glm::vec4 color = glm::vec4(1.0f)) {
        meshgen::Append(mesh, shape, meshgen::PartMatrix(position, euler, scale), 0, color);
        // A part of its own colour: the writer stores vertex colours only when told the mesh has them.
        if (color != glm::vec4(1.0f)) {
            mesh.hasColors = true;
        }
        return *this;
    }
};

void AddMaps(const Tables& tables, Output& out);
void AddCharacters(const Tables& tables, Output& out);
// The targets of the developers' test behaviours; after the characters, whose militia it copies.
void AddDevTests(Output& out);

}  // namespace fen::worldgen
