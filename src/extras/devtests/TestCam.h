#pragma once
// The developers' camera test: a button that puts the main camera back where a battle starts.

#include <string>

#include "extras/devtests/DevTestBehaviour.h"

class TestCam : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestCam"; }

  protected:
    void Awake() override;
};
