#pragma once

namespace extras {
void RegisterDevTestComponents();
}  // namespace extras
