#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"

// Binary glTF 2.0 files of one mesh: a node and a mesh with one triangle primitive per submesh, all sharing the
// attributes POSITION, NORMAL, TEXCOORD_0 (and COLOR_0 when the model has colours), unsigned 16-bit indices (32-bit
// past 65535 vertices) and one material per slot, named after it. No images are embedded.
namespace fen::meshgen {

using Bytes = std::vector<std::uint8_t>;

// The .glb bytes of `mesh`; the same mesh always gives the same bytes. Empty when tinygltf cannot write it.
Bytes WriteGlb(const ModelMesh& mesh, const std::string& name);

// Reads a file written as above back into a mesh; nullopt, with the reason in `error`, when tinygltf refuses
// it or its layout is not the one above.
std::optional<ModelMesh> ReadGlb(const Bytes& file, std::string& error);

// What is wrong with a mesh: non-finite values, normals not of unit length, indices past the vertices, triangles
// wound against their normals, submeshes and slots that do not pair up. Empty when it is sound.
std::vector<std::string> MeshFaults(const ModelMesh& mesh);

}  // namespace fen::meshgen
