#pragma once
// The developers' material test: a button that makes its renderer's material see-through.

#include <string>

#include "extras/devtests/DevTestBehaviour.h"

class TestMaterial : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestMaterial"; }

  protected:
    void Awake() override;

  private:
    bool m_toldNoRenderer = false;
};
