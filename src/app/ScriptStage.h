#pragma once
// What the `stage` and `ui` lines of an input script ask of the game: a battle started from the lobby as the stage
// list would start it, once the lobby has settled; the screens written to the log.

// The game stage is current and stable, no battle runs and no scene change runs (the game-start fog is gone).
bool IsLobbyReadyForStage();
// Starts the stage's battle once the lobby is ready; true when done with the line (started, or refused with one
// "PLATFORM, script" line for a stage without spawn rows or above the last playable one), false while waiting.
bool StartScriptStage(int iStage);
// Writes the main screen, the open popups and their labels to the log, at the end of the frame.
void ReportScriptScreens();
