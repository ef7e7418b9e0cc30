/*
 * Turns the scene's cameras, renderers, projectors and lights into the packet a back end draws,
 * and advances the particle systems each frame. Install registers the resource kinds and
 * components and adds the module, whose constructor hooks it into the engine. BuildFrame then
 * starts an empty packet and adds one pass per drawing camera, in which items are listed, sorted
 * and grouped. The Use methods enter each mesh, material and texture once and share lookup lists
 * that describe the packet being built, so packet and lists must be reset together.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace fen {

namespace {

// True when the box lies wholly beyond one side of the view (left, right, top or bottom), so nothing of it can show.
// Near and far are left to the depth test.
bool OutsideSides(const glm::mat4& viewProjection, const Bounds& bounds) {
    // Each flag stays true only while every corner so far lies beyond that side. A box past a
    // corner of the view may be beyond no single side for all eight; it is then kept, which costs
    // a draw but hides nothing.
    bool left = true;
    bool right = true;
    bool below = true;
    bool above = true;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number choose the signs: 5 is binary 101 and gives (1, -1,
        // 1).
        const glm::vec3 offset((corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                               (corner & 4) != 0 ? 1.0f : -1.0f);
        const glm::vec4 clip = viewProjection * glm::vec4(bounds.center + offset * bounds.extents, 1.0f);
        if (clip.w <= 0.0f) {
            return false;  // behind a perspective eye: keep it rather than guess
        }
        // Compares with w instead of dividing by it, which is valid because w is positive here.
        left = left && clip.x < -clip.w;
        right = right && clip.x > clip.w;
        below = below && clip.y < -clip.w;
        above = above && clip.y > clip.w;
    }
    return left || right || below || above;
}

}  // namespace
namespace {

// Drops the handles whose component is gone. The rest keep their order, which decides the main
// light and ties between cameras.
template <class T>
void Compact(std::vector<Ref<T>>& items) {
    std::erase_if(items, [](const Ref<T>& item) { return !item; });
}

}  // namespace

// A second call returns the module already there, so kinds, components and hooks are registered
// once per engine.
RenderSystem& RenderSystem::Install(Engine& engine) {
    if (RenderSystem* existing = Find(engine)) {
        return *existing;
    }
    // Comes first, because the kinds and template names below are registered with it.
    Resources& resources = Resources::Install(engine);
    // Pixels are kept only for a back end that draws them.
    Texture::RegisterKind(resources, engine.GetRender().WantsFrame());
    MeshAsset::RegisterKind(resources);
    MaterialAsset::RegisterKind(resources);
    SpriteAtlas::RegisterKind(resources);
    // A template read ahead reads its renderers' meshes and materials ahead too.
    resources.NameInTemplates<MeshAsset>("MeshRenderer", "mesh");
    resources.NameInTemplates<MaterialAsset>("MeshRenderer", "materials");
    resources.NameInTemplates<MaterialAsset>("ParticleSystem", "materials");
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<Projector>("Projector");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<Light>("Light");
    // The engine takes ownership of the module; the caller gets only a reference.
    return engine.AddModule(std::unique_ptr<RenderSystem>(new RenderSystem(engine)));
}

RenderSystem* RenderSystem::Find(const Engine& engine) {
    return engine.FindModule<RenderSystem>();
}

RenderSystem::RenderSystem(Engine& engine) : m_engine(engine) {
    // Particles move by the frame's whole ticks, so their simulation does not depend on a packet
    // being built.
    m_hook = m_engine.AddHook(HookPoint::Particles, [this] { AdvanceParticles(m_engine.GetTimeState().deltaTicks); });
    // The last packet is let go as the next frame starts: while it held a texture's pixels, a texture written in the
    // frame (the glyph atlas) would copy all of them first.
    m_releaseHook = m_engine.AddHook(HookPoint::FrameStart, [this] { m_frame = RenderFrame{}; });
    m_engine.SetRenderFrameSource(this);
}

// The hooks and the frame source hold a plain pointer to this object, so they must be withdrawn
// before it goes. The engine must still exist at this point.
RenderSystem::~RenderSystem() {
    m_engine.RemoveHook(m_hook);
    m_engine.RemoveHook(m_releaseHook);
    m_engine.SetRenderFrameSource(nullptr);
}

// Includes cameras that are inactive or disabled; DrawingCameras filters those out.
std::vector<Camera*> RenderSystem::Cameras() const {
    std::vector<Camera*> out;
    for (const Ref<Camera>& camera : m_cameras) {
        if (Camera* c = camera.Get()) {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<Camera*> RenderSystem::DrawingCameras() const {
    std::vector<Camera*> out;
    for (Camera* camera : Cameras()) {
        if (camera->IsActiveAndEnabled()) {
            out.push_back(camera);
        }
    }
    // Lower depth draws first. The sort is stable, so cameras of equal depth keep their order in
    // the list.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    return out;
}

// The first active light in list order is the only one the packet carries. With none, null is
// returned and the packet's light stays marked as not present.
Light* RenderSystem::MainLight() const {
    for (const Ref<Light>& light : m_lights) {
        if (light && light->IsActiveAndEnabled()) {
            return light.Get();
        }
    }
    return nullptr;
}

void RenderSystem::AdvanceParticles(std::int64_t ticks) {
    Compact(m_particles);
    // Those listed now: a system made while others advance waits for the next frame. Advancing makes and removes
    // nothing, so the list only grows meanwhile and those listed keep their places: it is walked, not copied.
    const std::size_t count = m_particles.size();
    // Goes by index because a growing list may move its storage, which would leave an iterator
    // dangling.
    for (std::size_t i = 0; i < count; ++i) {
        if (ParticleSystem* system = m_particles[i].Get(); system != nullptr && system->IsActiveAndEnabled()) {
            system->Advance(ticks);
        }
    }
}

FrameTexture RenderSystem::Listed(const Texture& texture) {
    const RenderBackend& backend = m_engine.GetRender();
    // Has to happen before the data is taken below, so that a texture the back end already holds
    // is listed without its pixels.
    if (texture.HasPixels() && backend.HoldsTexture(texture.Id())) {
        texture.ReleasePixels();
    }
    FrameTexture listed{texture.Id(), texture.Data(), texture.Revision()};
    // Revision 1 means the pixels have not changed since the texture was made, so there are no
    // rows to report.
    if (texture.Revision() > 1) {
        // What the back end was last given, so that it uploads only the rows changed since.
        const auto it = m_listedRevisions.find(texture.Id());
        // Revisions of 1 are not recorded by BuildFrame, so a missing entry counts as 1.
        const std::uint64_t last = it != m_listedRevisions.end() ? it->second : 1;
        // If the last listed revision was 3 and the texture is now at 5, this gives the rows
        // changed after 3. When they are not known, since stays 0, which tells the back end to
        // take all rows.
        if (const auto rows = texture.ChangedRowsSince(last)) {
            listed.since = last;
            listed.firstChangedRow = rows->first;
            listed.changedRows = rows->second;
        }
    }
    return listed;
}

std::uint64_t RenderSystem::UseTexture(const Texture& texture) {
    // The id list and the packet's textures grow together, so a position found in one is valid in
    // the other.
    const auto it = std::find(m_textureIds.begin(), m_textureIds.end(), texture.Id());
    if (it == m_textureIds.end()) {
        m_textureIds.push_back(texture.Id());
        m_frame.textures.push_back(Listed(texture));
    } else if (FrameTexture& listed = m_frame.textures[static_cast<std::size_t>(it - m_textureIds.begin())];
               listed.revision != texture.Revision()) {
        // Changed while the frame is built (glyphs added for a later camera): the frame draws the latest.
        listed = Listed(texture);
    }
    return texture.Id();
}

// Queues a texture once. Without a back end that wants frames it does nothing, since only building
// a packet empties the queue. The queue shares ownership, so the texture lives at least until it
// has been uploaded.
void RenderSystem::UploadAhead(const std::shared_ptr<const Texture>& texture) {
    if (texture && m_engine.GetRender().WantsFrame() &&
        std::find(m_ahead.begin(), m_ahead.end(), texture) == m_ahead.end()) {
        m_ahead.push_back(texture);
    }
}

void RenderSystem::ListUploadsAhead() {
    // One a frame, so that uploading ahead never makes a frame much longer than the others.
    const RenderBackend& backend = m_engine.GetRender();
    // A texture leaves the queue only when the back end reports holding it, not when it is listed.
    std::erase_if(m_ahead, [&](const std::shared_ptr<const Texture>& texture) {
        if (!backend.HoldsTexture(texture->Id())) {
            return false;
        }
        // Listed once more with its size alone, so the back end keeps its copy as long as the texture lives.
        texture->ReleasePixels();
        m_frame.uploads.push_back(Listed(*texture));
        return true;
    });
    if (!m_ahead.empty()) {
        // The front one stays queued and is listed again in each packet until the back end holds
        // it; only then does the next get its turn.
        m_frame.uploads.push_back(Listed(*m_ahead.front()));
    }
}

// True means the request is queued, not that a file exists: the name goes out with the next packet
// built.
bool RenderSystem::RequestScreenshot(const std::string& file) {
    if (!m_engine.GetRender().WantsFrame()) {
        Log::Platform(LogLevel::Warning, "No window to take a screenshot; " + file + " is not written");
        return false;
    }
    m_screenshots.push_back(file);
    return true;
}

// The returned packet belongs to this object and is emptied when the next frame starts, so a
// caller that needs it longer must copy it.
const RenderFrame& RenderSystem::BuildFrame() {
    StartFrame();
    for (Camera* camera : DrawingCameras()) {
        m_frame.cameras.push_back(BuildPass(*camera));
    }
    // Recorded only after all passes are built. If the back end has revision 4 and the texture is
    // listed at 5 for one camera and again at 6 for a later one, the second listing must still
    // count its changed rows from 4, as 5 was never handed over.
    for (const FrameTexture& texture : m_frame.textures) {
        if (texture.revision > 1) {
            m_listedRevisions[texture.id] = texture.revision;
        }
    }
    return m_frame;
}

// A fresh packet with what belongs to the frame as a whole: screenshots, uploads ahead, screen size and light.
void RenderSystem::StartFrame() {
    m_frame = RenderFrame{};
    m_frame.screenshots = std::move(m_screenshots);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly; otherwise old
    // requests could be sent again.
    m_screenshots.clear();
    // These lists hold positions and ids of the packet just thrown away. The material index also
    // goes by address, which a later material could reuse, so it must not outlive one packet.
    m_materialIndex.clear();
    m_meshIds.clear();
    m_textureIds.clear();
    // Writes into the new packet, so it must follow the reset above.
    ListUploadsAhead();
    Compact(m_cameras);
    Compact(m_renderers);
    Compact(m_projectors);
    Compact(m_lights);

    const App& app = m_engine.GetApp();
    m_frame.frame = m_engine.GetTimeState().frameCount;
    m_frame.screenWidth = app.ScreenWidth();
    m_frame.screenHeight = app.ScreenHeight();
    m_frame.ambient = m_ambient;
    if (const Light* light = MainLight()) {
        m_frame.light = {true, light->Direction(), light->Color(), light->Intensity()};
    }
}

std::uint32_t RenderSystem::UseMaterial(const Material& material) {
    // The present size is the index the material will get if it is new; if it is already listed,
    // emplace changes nothing and the old index is returned. Its values are copied at first use,
    // so later changes during the same build do not show.
    auto [it, fresh] = m_materialIndex.emplace(&material, static_cast<std::uint32_t>(m_frame.materials.size()));
    if (fresh) {
        FrameMaterial values;
        values.name = material.Name();
        values.shader = material.Shader();
        values.blend = material.Blend();
        values.color = material.Color();
        if (material.GetTexture()) {
            values.texture = UseTexture(*material.GetTexture());
        }
        values.floats.assign(material.Floats().begin(), material.Floats().end());
        m_frame.materials.push_back(std::move(values));
    }
    return it->second;
}

// The packet shares the mesh's data rather than copying it, so the vertices stay alive as long as
// the packet does.
std::uint64_t RenderSystem::UseMesh(const Mesh& mesh) {
    if (std::find(m_meshIds.begin(), m_meshIds.end(), mesh.Id()) == m_meshIds.end()) {
        m_meshIds.push_back(mesh.Id());
        m_frame.meshes.push_back({mesh.Id(), mesh.Version(), mesh.Data()});
    }
    return mesh.Id();
}

CameraPass RenderSystem::BuildPass(Camera& camera) {
    CameraPass pass;
    pass.view = camera.ViewMatrix();
    pass.projection = camera.ProjectionMatrix();
    pass.position = camera.GetTransform().Position();
    pass.orthographic = camera.Orthographic();
    const glm::vec4 pixels = camera.PixelRect();
    // Rounded to the nearest pixel rather than cut, so two cameras that share an edge agree on
    // where it lies.
    pass.viewport = {static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y)),
                     static_cast<int>(std::lround(pixels.z)), static_cast<int>(std::lround(pixels.w))};
    pass.clear = camera.Clear();
    pass.clearColor = camera.BackgroundColor();
    // Listing reads the view and projection set above, and sorting needs the complete lists, so
    // this order matters.
    ListRenderers(camera, pass);
    ListProjectors(camera, pass);
    SortPass(pass);
    // The source is optional. Its batches are added after sorting and keep the order it gives
    // them.
    if (m_batchSource != nullptr) {
        m_batchSource->CollectBatches(camera, *this, pass.batches2D);
    }
    return pass;
}

// The renderers the camera sees, in waking order; particle batches farthest first.
void RenderSystem::ListRenderers(const Camera& camera, CameraPass& pass) {
    // Depth along the camera's forward: a larger value is farther away. It is not the straight
    // distance to the eye, so objects side by side on one plane have equal depth.
    const auto depthOf = [&pass](glm::vec3 world) { return (pass.view * glm::vec4(world, 1.0f)).z; };
    const glm::mat4 viewProjection = pass.projection * pass.view;
    // Kept with their depths until all renderers have been visited, as only then can the systems
    // be put in order.
    std::vector<std::pair<float, ParticleBatch>> particleBatches;
    for (const Ref<Renderer>& ref : m_renderers) {
        Renderer* renderer = ref.Get();
        if (renderer == nullptr || !camera.DrawsRenderers() || !renderer->IsActiveAndEnabled() ||
            !camera.SeesLayer(renderer->GetGameObject().Layer())) {
            continue;
        }
        const auto& slots = renderer->SharedMaterials();
        const bool hasMaterial = std::any_of(slots.begin(), slots.end(), [](const auto& m) { return m != nullptr; });
        if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer)) {
            const std::shared_ptr<Mesh>& mesh = meshRenderer->GetMesh();
            if (!mesh || !hasMaterial) {
                // Reported before the view test, so an incomplete renderer is noticed even while
                // it is out of sight.
                renderer->ReportIncomplete(!mesh ? "it has no mesh" : "it has no material");
                continue;
            }
            const Bounds bounds = meshRenderer->WorldBounds();
            // Tested before anything is listed, so meshes and materials that only unseen objects
            // use stay out of the packet.
            if (OutsideSides(viewProjection, bounds)) {
                continue;
            }
            const glm::mat4 model = renderer->GetTransform().LocalToWorldMatrix();
            // Taken from the middle of the bounds, not the object's position, and shared by all
            // its submeshes. Transparent submeshes of one object therefore tie and keep their slot
            // order.
            const float depth = depthOf(bounds.center);
            // Slots and submeshes pair up by index: 3 materials on a mesh of 2 submeshes draw 2
            // items, and a submesh without a slot is not drawn.
            const std::size_t count = std::min(slots.size(), mesh->SubMeshCount());
            for (std::size_t i = 0; i < count; ++i) {
                if (!slots[i]) {
                    continue;
                }
                DrawItem item;
                item.mesh = UseMesh(*mesh);
                item.submesh = static_cast<std::uint32_t>(i);
                item.material = UseMaterial(*slots[i]);
                item.layer = renderer->GetGameObject().Layer();
                item.model = model;
                item.depth = depth;
                (slots[i]->Blend() == BlendMode::Opaque ? pass.opaque : pass.transparent).push_back(item);
            }
        } else if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
            if (!hasMaterial) {
                renderer->ReportIncomplete("it has no material");
                continue;
            }
            // Fewer than two points make no segment. This is a normal state of a line, so it is
            // passed over without a report.
            if (line->Points().size() < 2) {
                continue;
            }
            pass.lines.push_back({line->WorldPoints(), line->Width(), line->Color(), UseMaterial(*slots.front())});
        } else if (auto* system = dynamic_cast<ParticleSystem*>(renderer)) {
            if (!hasMaterial) {
                renderer->ReportIncomplete("it has no material");
                continue;
            }
            // Checked before the material is used, so an idle system brings neither material nor
            // texture into the packet.
            if (system->Particles().empty()) {
                continue;
            }
            ParticleBatch batch;
            batch.material = UseMaterial(*slots.front());
            for (const Particle& particle : system->Particles()) {
                batch.particles.push_back({particle.position, system->SizeOf(particle), system->ColorOf(particle)});
            }
            std::stable_sort(
                batch.particles.begin(), batch.particles.end(),
                [&](const Billboard& a, const Billboard& b) { return depthOf(a.position) > depthOf(b.position); });
            // Particles are sorted within their system, while whole systems are ordered by their
            // own positions. Particles of two overlapping systems are therefore not interleaved.
            particleBatches.emplace_back(depthOf(system->GetTransform().Position()), std::move(batch));
        }
    }
    std::stable_sort(particleBatches.begin(), particleBatches.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, batch] : particleBatches) {
        pass.particles.push_back(std::move(batch));
    }
}

// Unlike renderers, projectors are tested against neither the camera's layers nor the sides of its
// view. The layers they ignore travel with the decal for the back end to apply.
void RenderSystem::ListProjectors(const Camera& camera, CameraPass& pass) {
    for (const Ref<Projector>& ref : m_projectors) {
        Projector* projector = ref.Get();
        if (projector == nullptr || !camera.DrawsRenderers() || !projector->IsActiveAndEnabled() ||
            !projector->SharedMaterial()) {
            continue;
        }
        pass.decals.push_back({projector->ViewMatrix(), projector->ProjectionMatrix(), projector->Orthographic(),
                               UseMaterial(*projector->SharedMaterial()), projector->IgnoreLayers()});
    }
}

// Opaque items grouped by what they draw with, transparent ones back to front.
void RenderSystem::SortPass(CameraPass& pass) {
    // The material comes first, so groups that share one lie next to each other even when their
    // meshes differ.
    auto key = [](const DrawItem& item) { return std::make_tuple(item.material, item.mesh, item.submesh); };
    // Within a group nearest first, so the depth test rejects what lies behind before it is shaded.
    std::stable_sort(pass.opaque.begin(), pass.opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
        const auto ka = key(a);
        const auto kb = key(b);
        return ka < kb || (ka == kb && a.depth < b.depth);
    });
    for (std::size_t i = 0; i < pass.opaque.size(); ++i) {
        // Relies on the sort above, which makes equal keys neighbours. Keys A, A, B give the
        // groups (first 0, count 2) and (first 2, count 1); a new group starts at 0 because the
        // line after counts its first item too.
        if (i == 0 || key(pass.opaque[i]) != key(pass.opaque[i - 1])) {
            pass.opaqueGroups.push_back({static_cast<std::uint32_t>(i), 0});
        }
        ++pass.opaqueGroups.back().count;
    }
    // Far to near, so that nearer surfaces blend over those behind. Items of equal depth keep the
    // order in which they were listed.
    std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

}  // namespace fen
