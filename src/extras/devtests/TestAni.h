#pragma once
// The developers' animation test: keys that switch its animator's states, a button that plays its death.

#include <string>

#include "extras/devtests/DevTestBehaviour.h"

class TestAni : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestAni"; }
    // "Idle", "Run" or "Attack" when the base layer's current (next) state has that name; else empty.
    std::string GetCurrentState() const;
    std::string GetNextState() const;

  protected:
    void Awake() override;
    void Update() override;
};
