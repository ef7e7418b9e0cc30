#pragma once
// The developers' throw test: fires its object along a parabola at a target.

#include <string>

#include <glm/glm.hpp>

#include "extras/devtests/DevTestBehaviour.h"
#include "platform/core/Ref.h"

class TestParabola : public DevTestBehaviour {
  public:
    fen::Ref<fen::GameObject> target;
    glm::vec3 v3StartPos{0.0f};
    glm::vec3 v3TargetPos{0.0f};
    float fTotalTime = 2.0f;
    float fHeight = 3.0f;
    float fAccumTime = 0.0f;
    glm::vec3 m_v3PrevPos{0.0f};
    bool bFire = false;

    std::string TypeName() const override { return "TestParabola"; }
    // "target": the path of an object in the same tree, or the name of one in the scene.
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    std::string m_targetName;
};
