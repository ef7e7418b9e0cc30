/*
 * Registers the effect components in every build, and the test components only where FEN_DEV_TOOLS
 * is defined.
 */
#include "extras/ExtrasInstall.h"

#include "extras/effects/SceneEffects.h"
#ifdef FEN_DEV_TOOLS
#include "extras/devtests/DevTests.h"
#endif

namespace extras {

void RegisterComponents() {
    RegisterEffectComponents();
#ifdef FEN_DEV_TOOLS
    RegisterDevTestComponents();
#endif
}

}  // namespace extras
