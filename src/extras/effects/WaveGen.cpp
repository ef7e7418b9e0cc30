#include "extras/effects/WaveGen.h"

#include <bit>
#include <cmath>
#include <cstdint>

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
    // Where each vertex reads the noise across: the same every frame while the walk stays.
    if (!m_across || m_acrossWalk != noiseWalk) {
        auto across = std::make_shared<std::vector<fen::NoiseAxis>>();
        across->reserve(m_base->size());
        for (const glm::vec3& v : *m_base) {
            across->emplace_back(v.x + noiseWalk);
        }
        m_across = std::move(across);
        m_acrossWalk = noiseWalk;
    }
    // The frame's heights are worked out when the mesh is next read (drawn, or asked for), from this frame's time
    // and values: a headless run draws nothing and does not pay for the sea.
    mesh.DeferEdit([base = m_base, across = m_across, t = fen::Time::GameTime(), scale = scale, speed = speed,
                    noiseStrength = noiseStrength](fen::Mesh& edited) {
        // The noise's drift is the same for every vertex: worked out once, and its axis down once for each run of
        // vertices at one height (a flat sheet has a single one).
        const float drift = std::sin(t * 0.1f);
        std::vector<glm::vec3> vertices(base->size());
        fen::NoiseAxis down;
        for (std::size_t i = 0; i < base->size(); ++i) {
            const glm::vec3 v = (*base)[i];
            if (i == 0 || std::bit_cast<std::uint32_t>(v.y) != std::bit_cast<std::uint32_t>((*base)[i - 1].y)) {
                down = fen::NoiseAxis(v.y + drift);
            }
            const float wave = std::sin(t * speed + v.x + v.y + v.z) * scale;
            const float noise = fen::PerlinNoise((*across)[i], down) * noiseStrength;
            vertices[i] = {v.x, v.y + wave + noise, v.z};
        }
        edited.Reshape(std::move(vertices));
    });
}
