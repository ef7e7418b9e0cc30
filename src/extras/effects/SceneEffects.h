#pragma once
// Small self-running behaviours that scenes and effect templates put on objects to animate them. Each acts only
// on its own object; the fields are the tuning a template may set (the names a template uses are the fields').

#include "extras/effects/AnimationClipWra.h"
#include "extras/effects/ColliderTurnOff.h"
#include "extras/effects/ProjectorMaterialChanger.h"
#include "extras/effects/Rotation.h"
#include "extras/effects/WaveGen.h"

namespace extras {
void RegisterEffectComponents();
}  // namespace extras
