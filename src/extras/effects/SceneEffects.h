#pragma once
// Small self-running behaviours that scenes and effect templates put on objects to animate them. Each acts only
// on its own object; the fields are the tuning a template may set (the names a template uses are the fields').

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace fen {
class BoxCollider;
class ClipPlayer;
class ClipState;
class Material;
class Template;
}  // namespace fen

// Moves the vertices of the object's mesh in a sine wave with noise on top, about where they were at the first
// frame. A mesh loaded by path is copied first, so other objects using it stay still.
class WaveGen : public fen::Component {
  public:
    float scale = 0.1f;
    float speed = 1.0f;
    float noiseStrength = 1.0f;
    float noiseWalk = 1.0f;
    // The vertex positions at the first frame; empty before. Read at that frame.
    std::vector<glm::vec3> baseHeight;

    std::string TypeName() const override { return "WaveGen"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Update() override;

  private:
    bool m_ownMesh = false;
    bool m_toldNoMesh = false;
    std::shared_ptr<const std::vector<glm::vec3>> m_base;
};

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

// Turns the object about its own axes at a constant rate.
class Rotation : public fen::Component {
  public:
    float m_Speed = 100.0f;
    bool isRotateX = false;
    bool isRotateY = false;
    bool isRotateZ = false;
    bool positiveRotation = false;
    int posOrNeg = 1;

    std::string TypeName() const override { return "Rotation"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override;
    void Update() override;
};

// Switches off the object's own box colliders once the delay has run out.
class ColliderTurnOff : public fen::Component {
  public:
    float timer = 6.0f;
    float startTime = 0.0f;
    std::vector<fen::Ref<fen::BoxCollider>> coll;

    std::string TypeName() const override { return "ColliderTurnOff"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    double m_elapsed = 0.0;
};

// Animates the projector's own material: a circle that grows and shrinks back ("_MoveCirle"), or a fade
// ("_Opacity").
class ProjectorMaterialChanger : public fen::Component {
  public:
    float value = 0.01f;
    float TimeRate = 0.0f;
    float Timer = 2.0f;
    float TimerPlus = 0.0f;
    float TimerMinus = 0.0f;
    bool Undo = false;
    bool opacity = false;
    bool PlusAndMinus = false;
    std::shared_ptr<fen::Material> mat;

    std::string TypeName() const override { return "ProjectorMaterialChanger"; }
    void ReadFields(const nlohmann::json& fields) override;

    // Starts the second phase at once: the circle shrinks, a fade stops.
    void check();

  protected:
    void Start() override;
    void Update() override;

  private:
    void Write(const char* property);
};

namespace extras {
void RegisterEffectComponents();
}  // namespace extras
