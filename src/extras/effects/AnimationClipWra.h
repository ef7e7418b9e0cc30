#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace fen {
class ClipPlayer;
class ClipState;
class Template;
}  // namespace fen

// One entry of a clip sequence: a clip of the player by name, and an effect to copy while it plays.
struct AnimationWra {
    std::string Animator;
    std::shared_ptr<const fen::Template> Effect;
    fen::Ref<fen::GameObject> Handler;
};

// Plays its entries' clips once, in list order, each with its effect copy, waiting each clip's length.
class AnimationClipWra : public fen::Component {
  public:
    std::vector<AnimationWra> AnimList;
    fen::Ref<fen::ClipPlayer> anim;
    std::vector<fen::ClipState*> stateList;

    std::string TypeName() const override { return "AnimationClipWra"; }
    // "AnimList": [{"Animator": clip name, "Effect": template path, "Handler": object path in the same tree}].
    void ReadFields(const nlohmann::json& fields) override;

    fen::Routine playAnimationByName();
    // Plays every clip of the player in turn, logging each length; nothing starts it.
    fen::Routine playAnimation(fen::ClipPlayer& player);
    // A copy of the template at the top of the scene; null for none.
    fen::GameObject* ShowEffect(const std::shared_ptr<const fen::Template>& m_effect);

  protected:
    void Start() override;
};
