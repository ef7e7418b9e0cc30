/*
 * Drives one float on the projector's material from elapsed time, in one of two modes. Start gives
 * the projector a material of its own and splits Timer into the fade's phases; Update then
 * advances TimeRate, blends value from it and passes it on through Write. Undo serves both modes:
 * it marks the circle's shrinking phase and it ends a fade. ReadFields has to run before Start,
 * which derives TimerPlus and TimerMinus from Timer.
 */
#include "extras/effects/ProjectorMaterialChanger.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "extras/effects/EffectFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

// a + (b - a) x t with t held to 0..1.
float Blend(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// elapsed / length for a blend; a phase of no length (or a negative one) is over at once, never a division by 0.
float Fraction(float elapsed, float length) {
    return length > 0.0f ? elapsed / length : 1.0f;
}

}  // namespace

void ProjectorMaterialChanger::ReadFields(const nlohmann::json& fields) {
    extras::ReadField(fields, "value", value);
    extras::ReadField(fields, "TimeRate", TimeRate);
    extras::ReadField(fields, "Timer", Timer);
    extras::ReadField(fields, "opacity", opacity);
    extras::ReadField(fields, "PlusAndMinus", PlusAndMinus);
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
    // The copy keeps the animation off other users of the shared material; a name already ending
    // in "(Instance)" is taken as copied.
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
            // With Timer 2, TimerMinus is 1.8: value reaches 0 there and the clamp in Blend holds
            // it until TimeRate passes 2.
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
    // Resetting TimeRate lets the block below run in the same frame, so the first shrink step
    // overwrites the last growth value. After the shrink TimeRate stays above Timer, which keeps
    // all three blocks idle until check resets it.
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
