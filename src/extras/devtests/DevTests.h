#pragma once
// The developers' test behaviours: placed on scene objects by hand (or with --dev-test) to try other parts of the
// game from on-screen buttons and keys. Built into developer builds only; nothing in the game refers to them.

#include <string>
#include <vector>

namespace extras {

void RegisterDevTestComponents();
// The names of the test behaviours, as scenes and --dev-test give them.
const std::vector<std::string>& DevTestNames();

}  // namespace extras
