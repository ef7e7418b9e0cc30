#pragma once
// RenderSystem: the render module of one engine. Installing it makes .glb, .png, .mat and .atlas files loadable
// (MeshAsset, Texture, MaterialAsset, SpriteAtlas), registers the "Camera", "MeshRenderer", "LineRenderer",
// "Projector", "ParticleSystem" and "Light" components, advances particle systems in the animation phase, and
// builds the frame packet (RenderFrame.h) in the render phase whenever the back end asks for one.
// Components find the module when they wake; those made before it was installed are not drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/render/RenderFrame.h"

namespace fen {

class Camera;
class Light;
class Material;
class Mesh;
class ParticleSystem;
class Projector;
class Renderer;
class RenderSystem;
class Texture;

// Fills a camera's 2D batches; the UI toolkit installs one. Called once per camera pass, in drawing order; a batch
// names its texture by system.UseTexture(texture).
class BatchSource {
  public:
    virtual ~BatchSource() = default;
    virtual void CollectBatches(const Camera& camera, RenderSystem& system, std::vector<Batch2D>& out) = 0;
};

class RenderSystem : public EngineModule, public RenderFrameSource {
  public:
    // Installs resources when they are not yet, then the module (once; a second call gives the first).
    static RenderSystem& Install(Engine& engine);
    // The engine's render module, or null.
    static RenderSystem* Find(const Engine& engine);

    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The scene's ambient light colour.
    glm::vec3 AmbientColor() const { return m_ambient; }
    void SetAmbientColor(glm::vec3 color) { m_ambient = color; }

    // Not owned; null removes it.
    void SetBatchSource(BatchSource* source) { m_batchSource = source; }

    // Cameras awake and not removed, in waking order (some may be disabled or inactive).
    std::vector<Camera*> Cameras() const;
    // The first light active and enabled; null when none.
    Light* MainLight() const;
    // Active and enabled cameras in drawing order: depth, then creation.
    std::vector<Camera*> DrawingCameras() const;

    // The packet of this frame from the scene as it stands.
    const RenderFrame& BuildFrame() override;
    // The last packet, until the next frame starts.
    const RenderFrame& LastFrame() const { return m_frame; }

    // Asks the window to write this frame as a PNG file once it is drawn (a request after the render phase goes
    // with the next frame). False, with a "PLATFORM, " warning, when the back end draws nothing (headless).
    bool RequestScreenshot(const std::string& file);

    // Advances every active and enabled particle system by ticks (the animation phase does it with the frame's).
    void AdvanceParticles(std::int64_t ticks);

    // While a frame is built: lists the texture in the packet (once) and gives its id. A texture the back end holds
    // drops its pixels here.
    std::uint64_t UseTexture(const Texture& texture);
    // Has the back end upload the texture over the next frames, one a frame, before anything draws it (what the next
    // screen shows); nothing headless.
    void UploadAhead(const std::shared_ptr<const Texture>& texture);

  private:
    friend class Camera;
    friend class Renderer;
    friend class Projector;
    friend class Light;
    friend class ParticleSystem;

    explicit RenderSystem(Engine& engine);
    FrameTexture Listed(const Texture& texture);
    void ListUploadsAhead();
    // The steps of BuildFrame.
    void StartFrame();
    CameraPass BuildPass(Camera& camera);
    void ListRenderers(const Camera& camera, CameraPass& pass);
    void ListProjectors(const Camera& camera, CameraPass& pass);
    static void SortPass(CameraPass& pass);
    // List a material or mesh in the packet once and give its index or id.
    std::uint32_t UseMaterial(const Material& material);
    std::uint64_t UseMesh(const Mesh& mesh);

    Engine& m_engine;
    int m_hook = 0;
    int m_releaseHook = 0;
    glm::vec3 m_ambient{0.2f, 0.2f, 0.2f};
    BatchSource* m_batchSource = nullptr;
    // Components that woke with the module installed, in waking order; removed ones are dropped lazily.
    std::vector<Ref<Camera>> m_cameras;
    std::vector<Ref<Renderer>> m_renderers;
    std::vector<Ref<Projector>> m_projectors;
    std::vector<Ref<Light>> m_lights;
    std::vector<Ref<ParticleSystem>> m_particles;
    RenderFrame m_frame;
    std::vector<std::string> m_screenshots;                              // asked for since the last packet
    std::unordered_map<const Material*, std::uint32_t> m_materialIndex;  // this frame's, by material object
    std::vector<std::uint64_t> m_meshIds;                                // this frame's
    std::vector<std::uint64_t> m_textureIds;                             // this frame's
    // The revision last listed of each texture changed in place.
    std::unordered_map<std::uint64_t, std::uint64_t> m_listedRevisions;
    std::vector<std::shared_ptr<const Texture>> m_ahead;  // to upload ahead, in order
};

}  // namespace fen
