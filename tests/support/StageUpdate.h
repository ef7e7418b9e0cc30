#pragma once
// The game stage's stand-in for battle fixtures and benches: in each Update a call before, the stage's per-frame
// battle work, a call after. Made the engine's first updater, it runs before every unit, as the game stage does.

#include <functional>

#include "platform/core/Component.h"

namespace fen::test {

class StageUpdate : public Component {
  public:
    std::function<void()> before;
    std::function<void()> work;
    std::function<void()> after;

  protected:
    void Update() override {
        if (before) {
            before();
        }
        if (work) {
            work();
        }
        if (after) {
            after();
        }
    }
};

}  // namespace fen::test
