/*
 * Registers the five effect components under their class names, so RegisterEffectComponents has to
 * run before anything looks one of them up in the registry by name.
 */
#include "extras/effects/SceneEffects.h"

#include "platform/resources/ComponentRegistry.h"

namespace extras {

void RegisterEffectComponents() {
    fen::ComponentRegistry::Register<WaveGen>("WaveGen");
    fen::ComponentRegistry::Register<AnimationClipWra>("AnimationClipWra");
    fen::ComponentRegistry::Register<Rotation>("Rotation");
    fen::ComponentRegistry::Register<ColliderTurnOff>("ColliderTurnOff");
    fen::ComponentRegistry::Register<ProjectorMaterialChanger>("ProjectorMaterialChanger");
}

}  // namespace extras
