#pragma once
// The developers' test behaviours: placed on scene objects by hand (or with --dev-test) to try other parts of the
// game from on-screen buttons and keys. Built into developer builds only; nothing in the game refers to them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/storage/SqliteTable.h"

// The row of the database test's own table.
struct DBKingInfo {
    std::int32_t Level = 0;
    std::int32_t HP = 0;
    static const fen::TableDescriptor<DBKingInfo>& Describe();
};

// A behaviour with buttons: they show and answer while it is enabled on an active object.
class DevTestBehaviour : public fen::Component {
  protected:
    // x, y, width, height in screen pixels from the top left.
    void AddButton(glm::vec4 rect, std::string label, std::function<void()> action);
};

class TestAdvertise : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestAdvertise"; }

  protected:
    void Awake() override;

  private:
    void ShowReward(const char* text);
};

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

class TestCam : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestCam"; }

  protected:
    void Awake() override;
};

class TestClearStage : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestClearStage"; }

  protected:
    void Awake() override;
};

// Exercises the object layer on a database file of its own, never the save.
class TestDB : public DevTestBehaviour {
  public:
    static constexpr std::string_view kFileName = "TestDB.db";

    std::string TypeName() const override { return "TestDB"; }
    void RunDatabaseTest();

  protected:
    void Awake() override;
};

class TestMaterial : public DevTestBehaviour {
  public:
    std::string TypeName() const override { return "TestMaterial"; }

  protected:
    void Awake() override;

  private:
    bool m_toldNoRenderer = false;
};

class TestOnTriggerStay : public fen::Component {
  public:
    fen::Ref<fen::GameObject> m_gRoot;

    std::string TypeName() const override { return "TestOnTriggerStay"; }

  protected:
    void OnTriggerStay(fen::Component& other) override;
};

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

class TestTouchMove : public fen::Component {
  public:
    bool flag = false;
    glm::vec3 endPoint{0.0f};
    float duration = 50.0f;
    float yAxis = 0.0f;

    std::string TypeName() const override { return "TestTouchMove"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override;
    void Update() override;
};

class TestWave : public DevTestBehaviour {
  public:
    std::int32_t CLEAR_STAGE_START = 1;
    std::int32_t CLEAR_STAGE_END = 30;

    std::string TypeName() const override { return "TestWave"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;

  private:
    static void ClearStages(std::int32_t first, std::int32_t last);
};

namespace extras {

void RegisterDevTestComponents();
// The names of the test behaviours, as scenes and --dev-test give them.
const std::vector<std::string>& DevTestNames();

}  // namespace extras
