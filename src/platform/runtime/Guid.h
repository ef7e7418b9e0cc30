#pragma once
// Random (version 4) GUIDs as lower-case 8-4-4-4-12 hexadecimal text.

#include <string>

namespace fen {

class Random;

// A new GUID from the system's entropy source, independent of the game's random sequence.
std::string NewGuidText();
// A new GUID from the given generator (reproducible in tests).
std::string NewGuidText(Random& source);

}  // namespace fen
