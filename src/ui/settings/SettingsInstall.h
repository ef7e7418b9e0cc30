#pragma once
// Registers the settings and language popups for their layouts.

namespace ui {

void RegisterSettingsComponents();

}  // namespace ui
