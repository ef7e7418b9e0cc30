#include "extras/devtests/DevTests.h"

namespace extras {
void RegisterDevTestComponents() {}
}  // namespace extras
