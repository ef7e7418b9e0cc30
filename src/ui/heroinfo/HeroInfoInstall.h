#pragma once
// Registers the hero information popup's behaviours for its layouts.

namespace ui {

void RegisterHeroInfoComponents();

}  // namespace ui
