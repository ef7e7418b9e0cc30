#pragma once
// The developers' stage test: a button that wins the battle being played.

#include <string>

#include "extras/devtests/DevTestBehaviour.h"

class TestClearStage : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestClearStage"; }

  protected:
    void Awake() override;
};
