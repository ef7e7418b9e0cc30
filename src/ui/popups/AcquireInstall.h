#pragma once
// Registers the acquisition and advert popups for their layouts.

namespace ui {

void RegisterAcquireComponents();

}  // namespace ui
