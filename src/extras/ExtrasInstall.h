#pragma once
// The scene behaviours of this library, by name for scenes and templates; in developer builds also the test
// behaviours.

namespace extras {

void RegisterComponents();

}  // namespace extras
