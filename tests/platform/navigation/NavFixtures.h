#pragma once
// The test field: a 20 x 20 square of ground (x and z from 0 to 20) with a building in its middle (x 8 to 12, z 4 to
// 16) that walks must go around, and an island (x 30 to 36, z 7 to 13) that no walk reaches. Agents keep 0.5 to 0.8
// from every edge (the erosion counts whole cells).

#include <string>

#include "platform/navigation/NavMesh.h"

namespace fen::test {

inline NavSurfaceInput FieldInput() {
    NavSurfaceInput input;
    input.vertices = {{0, 0, 0}, {20, 0, 0}, {20, 0, 20}, {0, 0, 20}, {30, 0, 7}, {36, 0, 7}, {36, 0, 13}, {30, 0, 13}};
    // The island is wound the other way: either winding is ground.
    input.triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
    input.obstacles = {{{10, 0, 10}, {4, 4, 12}}};
    return input;
}

// The field as a navigation scene file.
inline std::string FieldScene(const std::string& name, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "roots": [{"name": "Surface", "components": [{"type": "NavMeshSurface",
        "vertices": [0, 0, 0, 20, 0, 0, 20, 0, 20, 0, 0, 20, 30, 0, 7, 36, 0, 7, 36, 0, 13, 30, 0, 13],
        "triangles": [0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6],
        "obstacles": [{"center": [10, 0, 10], "size": [4, 4, 12]}])" +
           extra + "}]}]}";
}

}  // namespace fen::test
