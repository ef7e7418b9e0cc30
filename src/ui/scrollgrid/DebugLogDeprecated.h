#pragma once

namespace ScrollGrid {

class CustomGrid;

class DebugLogDeprecated {
  public:
    // Logs the first and last data index the pool shows.
    static void Log(const CustomGrid& grid);
};

}  // namespace ScrollGrid
