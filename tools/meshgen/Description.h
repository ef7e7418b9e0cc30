#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"

// The model description: a JSON file of ours listing models, each a tree of parts.
//
//   { "meshes": [ { "path": "Mesh/Lamp", "materials": ["Metal", "Glass"],
//                   "parts": [ { "shape": "cylinder", "radius": 0.1, "height": 2, "material": "Metal" },
//                              { "shape": "group", "position": [0, 2, 0], "material": "Glass",
//                                "parts": [ { "shape": "sphere", "radius": 0.3, "color": [1, 0.9, 0.6] } ] } ] } ] }
//
// A model's "path" is its resource path (the file is that path plus ".glb" under the assets root); "materials"
// names its material slots in submesh order (one slot "Default" when left out), and every slot must be used.
// A part has a "shape" (quad, plane, box, cylinder, sphere, capsule, or group, which only holds "parts"), the
// shape's measures ("size", "divisions", "radius", "height", "segments", "rings"), a transform ("position",
// "rotation" as Euler degrees, "scale") applied after its parent's, a "material" slot and a "color" (RGB or RGBA
// in 0..1, as vertex colours). A part without "material" or "color" takes its group's.
namespace fen::meshgen {

struct Model {
    std::string path;
    ModelMesh mesh;
};

// The models of a description; nullopt, with the reason and where it lies in `error`, when the text is not
// JSON, names an unknown key or shape, or holds a measure out of range.
std::optional<std::vector<Model>> ReadDescription(const std::string& text, std::string& error);

}  // namespace fen::meshgen
