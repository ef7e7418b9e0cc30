#pragma once
// The project's layers: numbers 0..31, each with at most one name. Names are exact ("UI", "ENEMY").

#include <string>
#include <string_view>

namespace fen {

class Layers {
  public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;

    // The layer's number, or -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // The layer's name, or "" for a number without one (or outside 0..31).
    static std::string LayerToName(int layer);
};

}  // namespace fen
