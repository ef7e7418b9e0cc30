#include "extras/effects/WaveGen.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "extras/effects/EffectFields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Noise.h"

void WaveGen::ReadFields(const nlohmann::json& fields) {
    extras::ReadField(fields, "scale", scale);
    extras::ReadField(fields, "speed", speed);
    extras::ReadField(fields, "noiseStrength", noiseStrength);
    extras::ReadField(fields, "noiseWalk", noiseWalk);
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
        // The noise's drift is the same for every vertex: worked out once.
        const float drift = std::sin(t * 0.1f);
        std::vector<glm::vec3> vertices(base->size());
        for (std::size_t i = 0; i < base->size(); ++i) {
            const glm::vec3 v = (*base)[i];
            const float wave = std::sin(t * speed + v.x + v.y + v.z) * scale;
            const float noise = fen::PerlinNoise(v.x + noiseWalk, v.y + drift) * noiseStrength;
            vertices[i] = {v.x, v.y + wave + noise, v.z};
        }
        edited.SetVertices(std::move(vertices));
        edited.RecalculateNormals();
    });
}
