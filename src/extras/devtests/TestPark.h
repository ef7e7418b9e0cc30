#pragma once
// The developers' park test: a button that opens the advert-stop box, and the review buttons.

#include <string>

#include <glm/glm.hpp>

#include "extras/devtests/DevTestBehaviour.h"

class TestPark : public DevTestBehaviour {
  public:
    float fPower = 300.0f;
    glm::vec3 v3AddForce{0.0f, 0.0f, 100.0f};
    glm::vec3 v3TargetPos{0.0f, 0.0f, 5.0f};
    int iForceFrame = 5;
    int i = 0;

    std::string TypeName() const override { return "TestPark"; }
    // Adds the two review buttons (once).
    void TestReview();

  protected:
    void Awake() override;

  private:
    bool m_reviewShown = false;
};
