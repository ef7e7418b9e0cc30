#include "extras/effects/SceneEffects.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/animation/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Noise.h"

namespace {

// a + (b - a) x t with t held to 0..1.
float Blend(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// elapsed / length for a blend; a phase of no length (or a negative one) is over at once, never a division by 0.
float Fraction(float elapsed, float length) {
    return length > 0.0f ? elapsed / length : 1.0f;
}

template <class T>
void Read(const nlohmann::json& fields, const char* key, T& field) {
    field = fields.value(key, field);
}

}  // namespace

// ---- WaveGen ----

void WaveGen::ReadFields(const nlohmann::json& fields) {
    Read(fields, "scale", scale);
    Read(fields, "speed", speed);
    Read(fields, "noiseStrength", noiseStrength);
    Read(fields, "noiseWalk", noiseWalk);
}

void WaveGen::Update() {
    auto* renderer = GetComponent<fen::MeshRenderer>();
    if (renderer == nullptr || !renderer->GetMesh()) {
        if (!m_toldNoMesh) {
            m_toldNoMesh = true;
            fen::Log::Error("ERROR, WaveGen, no mesh");
        }
        return;
    }
    if (!m_ownMesh) {
        const std::shared_ptr<fen::Mesh>& shared = renderer->GetMesh();
        renderer->SetMesh(std::make_shared<fen::Mesh>(*shared->Data(), shared->Name() + " Instance"));
        m_ownMesh = true;
    }
    fen::Mesh& mesh = *renderer->GetMesh();
    if (baseHeight.empty()) {
        baseHeight = mesh.Vertices();
    }
    if (!m_base) {
        m_base = std::make_shared<const std::vector<glm::vec3>>(baseHeight);
    }
    // The frame's heights are worked out when the mesh is next read (drawn, or asked for), from this frame's time
    // and values: a headless run draws nothing and does not pay for the sea.
    mesh.DeferEdit([base = m_base, t = fen::Time::GameTime(), scale = scale, speed = speed,
                    noiseStrength = noiseStrength, noiseWalk = noiseWalk](fen::Mesh& edited) {
        std::vector<glm::vec3> vertices(base->size());
        for (std::size_t i = 0; i < base->size(); ++i) {
            const glm::vec3 v = (*base)[i];
            const float wave = std::sin(t * speed + v.x + v.y + v.z) * scale;
            const float noise = fen::PerlinNoise(v.x + noiseWalk, v.y + std::sin(t * 0.1f)) * noiseStrength;
            vertices[i] = {v.x, v.y + wave + noise, v.z};
        }
        edited.SetVertices(std::move(vertices));
        edited.RecalculateNormals();
    });
}

// ---- AnimationClipWra ----

void AnimationClipWra::ReadFields(const nlohmann::json& fields) {
    auto list = fields.find("AnimList");
    if (list == fields.end() || !list->is_array()) {
        return;
    }
    AnimList.clear();
    AnimList.resize(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        AnimList[i].Animator = entry.value("Animator", std::string());
        if (const std::string effect = entry.value("Effect", std::string()); !effect.empty()) {
            AnimList[i].Effect = fen::Resources::Load<fen::Template>(effect);
        }
        if (const std::string handler = entry.value("Handler", std::string()); !handler.empty()) {
            fen::Ref<AnimationClipWra> self(this);
            fen::RequestObjectReference(handler, [self, i](fen::GameObject* found) {
                if (AnimationClipWra* owner = self.Get(); owner != nullptr && i < owner->AnimList.size()) {
                    owner->AnimList[i].Handler = fen::Ref<fen::GameObject>(found);
                }
            });
        }
    }
}

void AnimationClipWra::Start() {
    stateList.clear();
    anim = fen::Ref<fen::ClipPlayer>(GetComponent<fen::ClipPlayer>());
    if (!anim) {
        return;
    }
    StartCoroutine(playAnimationByName().Named("playAnimationByName"));
}

fen::Routine AnimationClipWra::playAnimationByName() {
    for (std::size_t i = 0; i < AnimList.size(); ++i) {
        fen::ClipPlayer* player = anim.Get();
        if (player == nullptr) {
            co_return;
        }
        const AnimationWra entry = AnimList[i];
        fen::ClipState* state = player->GetState(entry.Animator);
        if (state == nullptr) {
            continue;
        }
        player->Play(entry.Animator);
        fen::GameObject* copy = entry.Effect ? ShowEffect(entry.Effect) : nullptr;
        if (fen::GameObject* handler = entry.Handler.Get(); handler != nullptr && copy != nullptr) {
            copy->GetTransform().SetParent(&handler->GetTransform());
            copy->GetTransform().SetLocalPosition(glm::vec3(0.0f));
        }
        co_yield fen::WaitForSeconds(state->Length());
    }
}

fen::Routine AnimationClipWra::playAnimation(fen::ClipPlayer& player) {
    fen::Ref<fen::ClipPlayer> held(&player);
    const std::vector<fen::ClipState*> states = player.States();
    for (std::size_t i = 0; i < states.size(); ++i) {
        fen::ClipPlayer* current = held.Get();
        if (current == nullptr) {
            co_return;
        }
        const std::vector<fen::ClipState*> now = current->States();
        if (i >= now.size()) {
            co_return;
        }
        const float length = now[i]->Length();
        current->Play(now[i]->Name());
        fen::Log::Information(fen::FormatValue(length));
        co_yield fen::WaitForSeconds(length);
    }
}

fen::GameObject* AnimationClipWra::ShowEffect(const std::shared_ptr<const fen::Template>& m_effect) {
    return m_effect ? fen::Instantiate(m_effect) : nullptr;
}

// ---- Rotation ----

void Rotation::ReadFields(const nlohmann::json& fields) {
    Read(fields, "m_Speed", m_Speed);
    Read(fields, "isRotateX", isRotateX);
    Read(fields, "isRotateY", isRotateY);
    Read(fields, "isRotateZ", isRotateZ);
    Read(fields, "positiveRotation", positiveRotation);
}

void Rotation::Start() {
    if (!positiveRotation) {
        posOrNeg = -1;
    }
}

void Rotation::Update() {
    const float degrees = m_Speed * fen::Time::DeltaTime() * static_cast<float>(posOrNeg);
    fen::Transform& transform = GetTransform();
    if (isRotateX) {
        transform.Rotate(glm::vec3(1.0f, 0.0f, 0.0f), degrees);
    }
    if (isRotateY) {
        transform.Rotate(glm::vec3(0.0f, 1.0f, 0.0f), degrees);
    }
    if (isRotateZ) {
        transform.Rotate(glm::vec3(0.0f, 0.0f, 1.0f), degrees);
    }
}

// ---- ColliderTurnOff ----

void ColliderTurnOff::ReadFields(const nlohmann::json& fields) {
    Read(fields, "timer", timer);
}

void ColliderTurnOff::Start() {
    startTime = timer;
    m_elapsed = 0.0;
    coll.clear();
    for (fen::BoxCollider* box : GetGameObject().GetComponents<fen::BoxCollider>()) {
        coll.emplace_back(box);
    }
}

void ColliderTurnOff::Update() {
    // Counted from the start rather than taken off step by step, so float rounding never adds a frame.
    m_elapsed += static_cast<double>(fen::Time::DeltaTime());
    startTime = static_cast<float>(static_cast<double>(timer) - m_elapsed);
    if (startTime > 0.0f) {
        return;
    }
    for (const fen::Ref<fen::BoxCollider>& box : coll) {
        if (fen::BoxCollider* found = box.Get()) {
            found->SetEnabled(false);
        }
    }
}

// ---- ProjectorMaterialChanger ----

void ProjectorMaterialChanger::ReadFields(const nlohmann::json& fields) {
    Read(fields, "value", value);
    Read(fields, "TimeRate", TimeRate);
    Read(fields, "Timer", Timer);
    Read(fields, "opacity", opacity);
    Read(fields, "PlusAndMinus", PlusAndMinus);
}

void ProjectorMaterialChanger::Start() {
    Undo = false;
    TimerPlus = Timer / 10.0f;
    TimerMinus = Timer / 10.0f * 9.0f;
    auto* projector = GetComponent<fen::Projector>();
    if (projector == nullptr) {
        fen::Log::Error("ERROR, ProjectorMaterialChanger, no projector");
        return;
    }
    if (const std::shared_ptr<fen::Material>& shared = projector->SharedMaterial();
        shared && !shared->Name().ends_with("(Instance)")) {
        projector->SetSharedMaterial(fen::MakeInstance(shared));
    }
    mat = projector->SharedMaterial();
}

void ProjectorMaterialChanger::Update() {
    const float dt = fen::Time::DeltaTime();
    if (opacity) {
        if (TimeRate > Timer || Undo) {
            return;
        }
        TimeRate += dt;
        if (PlusAndMinus) {
            if (TimeRate < TimerPlus) {
                value = Blend(0.0f, 1.0f, Fraction(TimeRate, TimerPlus));
            }
            if (TimeRate > TimerPlus) {
                value = Blend(1.0f, 0.0f, Fraction(TimeRate, TimerMinus));
            }
        } else {
            value = Blend(1.0f, 0.0f, Fraction(TimeRate, Timer));
        }
        Write("_Opacity");
        return;
    }
    if (TimeRate <= Timer && !Undo) {
        TimeRate += dt;
        value = Blend(0.01f, 4.0f, Fraction(TimeRate, Timer));
        Write("_MoveCirle");
    }
    if (TimeRate >= Timer && !Undo) {
        TimeRate = 0.0f;
        Undo = true;
    }
    if (Undo && TimeRate <= Timer) {
        TimeRate += dt;
        value = Blend(4.0f, 0.01f, Fraction(TimeRate, Timer));
        Write("_MoveCirle");
    }
}

void ProjectorMaterialChanger::check() {
    Undo = true;
    TimeRate = 0.0f;
}

void ProjectorMaterialChanger::Write(const char* property) {
    if (mat) {
        mat->SetFloat(property, value);
    }
}

namespace extras {

void RegisterEffectComponents() {
    fen::ComponentRegistry::Register<WaveGen>("WaveGen");
    fen::ComponentRegistry::Register<AnimationClipWra>("AnimationClipWra");
    fen::ComponentRegistry::Register<Rotation>("Rotation");
    fen::ComponentRegistry::Register<ColliderTurnOff>("ColliderTurnOff");
    fen::ComponentRegistry::Register<ProjectorMaterialChanger>("ProjectorMaterialChanger");
}

}  // namespace extras
