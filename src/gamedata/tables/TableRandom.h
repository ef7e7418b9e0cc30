#pragma once
// The random source of the relic draws. The game uses the process's shared generator; tests put in a scripted one.

#include <memory>

class TableRandom {
  public:
    virtual ~TableRandom() = default;
    // A float in [min, max], both ends possible.
    virtual float Range(float min, float max) = 0;
    // An integer in [0, n); 0 when n <= 0.
    virtual int NextInt(int n) = 0;

    // The source the draws use.
    static TableRandom& Current();
    // Replaces the source; null puts back the shared generator.
    static void SetCurrent(std::unique_ptr<TableRandom> source);
};
