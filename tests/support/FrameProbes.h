#pragma once
// Components that let a test act or look inside one phase of a frame. Made after the objects they watch, they run
// after them in that phase.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace fen::test {

// Calls a function in every Update of the object's frame; also hosts routines as the game's root object does.
class OnUpdate : public Component {
  public:
    std::function<void()> call;

  protected:
    void Update() override {
        if (call) {
            call();
        }
    }
};

// Counts fixed steps and looks at something after each.
class StepWatch : public Component {
  public:
    int steps = 0;
    std::function<void(int)> onStep;

  protected:
    void FixedUpdate() override {
        ++steps;
        if (onStep) {
            onStep(steps);
        }
    }
};

// Writes "<frame> Start" and "<frame> Update" to a log as its own Start and Updates run.
class Updater : public Component {
  public:
    explicit Updater(std::vector<std::string>& log) : m_log(log) {}

  protected:
    void Start() override { m_log.push_back(std::to_string(GetEngine().GetTimeState().frameCount) + " Start"); }
    void Update() override { m_log.push_back(std::to_string(GetEngine().GetTimeState().frameCount) + " Update"); }

  private:
    std::vector<std::string>& m_log;
};

}  // namespace fen::test
