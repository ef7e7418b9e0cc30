/*
 * Holds the current and previous scene type in one process-wide record, created on first use and
 * set back to EMPTY for both by the registered reset.
 */
#include "framework/Stage/Scene.h"

#include "platform/core/ProcessState.h"

namespace ORVO::Framework::Stage {
namespace {

struct SceneState {
    Scene::Type current = Scene::Type::EMPTY;
    Scene::Type previous = Scene::Type::EMPTY;
};

SceneState& State() {
    static SceneState* state = [] {
        auto* s = new SceneState();
        fen::ProcessState::RegisterReset("Scene", [s] { *s = SceneState(); });
        return s;
    }();
    return *state;
}

}  // namespace

Scene::Type Scene::CurScene() {
    return State().current;
}

Scene::Type Scene::PreScene() {
    return State().previous;
}

void Scene::ChangeSceneType(Type ename) {
    // Copied before current is overwritten: INIT then GAME leaves previous at INIT, and a second
    // GAME makes both GAME.
    State().previous = State().current;
    State().current = ename;
}

const char* Scene::TypeName(Type type) {
    switch (type) {
        case Type::EMPTY:
            return "EMPTY";
        case Type::INIT:
            return "INIT";
        case Type::GAME:
            return "GAME";
        case Type::MAX:
            return "MAX";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "";
}

}  // namespace ORVO::Framework::Stage
