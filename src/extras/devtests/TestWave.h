#pragma once
// The developers' wave test: buttons that mark a run of stages cleared.

#include <cstdint>
#include <string>

#include "extras/devtests/DevTestBehaviour.h"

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
