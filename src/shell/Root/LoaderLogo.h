#pragma once
// The logo scene's behaviour: waits the logo time, then loads the main scene.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class LoaderLogo : public fen::Component {
  public:
    // Seconds the logo stays; set in the scene.
    float LOGO_DIRECTION_WAIT_TIME = 1.0f;

    std::string TypeName() const override { return "LoaderLogo"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override;

  private:
    fen::Routine LogoWait();
};
