#pragma once
// The type of the current and the previous scene.

#include <cstdint>

namespace ORVO::Framework::Stage {

class Scene {
  public:
    enum class Type : std::int32_t { EMPTY = 0, INIT = 1, GAME = 2, MAX = 3 };

    static Type CurScene();
    static Type PreScene();
    // The previous type takes the current one, then the current type becomes `ename`.
    static void ChangeSceneType(Type ename);
    static bool IsCurScene(Type et) { return CurScene() == et; }

    static const char* TypeName(Type type);
};

}  // namespace ORVO::Framework::Stage
