#pragma once
// The developers' advert test: buttons that show the rewarded advert.

#include <string>

#include "extras/devtests/DevTestBehaviour.h"

class TestAdvertise : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestAdvertise"; }

  protected:
    void Awake() override;

  private:
    void ShowReward(const char* text);
};
