/*
 * One button sets the alpha of a mesh renderer's material to zero and keeps its red, green and
 * blue.
 */
#include "extras/devtests/TestMaterial.h"

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

void TestMaterial::Awake() {
    AddButton({0, 0, 100, 100}, "Test", [this] {
        auto* renderer = GetComponentInChildren<fen::MeshRenderer>();
        if (renderer == nullptr) {
            // The flag is never cleared, so a missing renderer is logged once per behaviour,
            // however often the button is pressed.
            if (!m_toldNoRenderer) {
                m_toldNoRenderer = true;
                fen::Log::Error("ERROR, TestMaterial, no renderer");
            }
            return;
        }
        if (const std::shared_ptr<fen::Material> material = renderer->GetMaterial()) {
            const glm::vec4 color = material->Color();
            material->SetColor({color.r, color.g, color.b, 0.0f});
        }
    });
}
