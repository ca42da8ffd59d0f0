/*
 * Draws each frame of the 3D scene and the interface through OpenGL. Render is the entry point: it
 * rebuilds the GPU state after a lost context, picks the scene's resolution, draws the cameras in
 * depth order, scales the result up to the window, paints the interface over it, and only then
 * captures and swaps. DrawCamera does one camera in a fixed order, from the static batches and
 * shadow map through opaque meshes and sky to transparent ones. What belongs to the GL context
 * sits in Impl, which can be dropped and built again, while settings such as quality stay in
 * Renderer and are applied to each new Impl.
 */
#include "platform/render/Renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <stdexcept>
#include <unordered_set>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Camera.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/render/GlUtil.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ScenePrograms.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace eng {

namespace {

// Static geometry is merged per material inside square cells of this size (m), so whole cells
// can still be skipped when they are out of view.
constexpr float kBatchCell = 64.0f;
// At 60 frames a second this is one GpuResources::Collect every two seconds.
constexpr int kCollectEveryFrames = 120;
// A map of 48 m each way: 9 cm a texel at medium, under 5 cm at high.
constexpr int kShadowMapSize = 512;
constexpr int kHighShadowMapSize = 1024;
constexpr float kLowSceneScale = 0.6f;  // about a third of the pixels
#ifdef NDEBUG
constexpr bool kCheckGlErrors = false;
#else
constexpr bool kCheckGlErrors = true;
#endif

// The six clip planes of a view-projection matrix, with normals pointing inwards. They are not
// normalised: Visible compares sums that all scale with the normal's length, so only the sign
// matters.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        // Rows of the clip matrix (glm is column-major).
        Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    // Projects the box onto each normal and rejects it when even its innermost corner is behind a
    // plane. With normal (1,0,0) and w 10, a box centred at x = -12 with extent 1 gives -12 + 10 +
    // 1 = -1 and is hidden; with extent 3 it gives +1 and stays. The test is conservative: a box
    // near a frustum corner can pass while being outside.
    bool Visible(const Bounds& b) const {
        for (const Vec4& p : planes) {
            Vec3 n(p);
            float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
};

}  // namespace

// State tied to one GL context. It is replaced as a whole when the context comes back, so anything
// that must outlive that belongs in Renderer.
struct Renderer::Impl {
    explicit Impl(bool gl_es) : gles(gl_es), programs(gl_es) {}
    bool gles;
    ScenePrograms programs;
    std::unique_ptr<ShadowMap> shadow;
    GpuResources gpu;
    std::unique_ptr<UiPainter> ui;
    std::shared_ptr<Material> defaultMaterial = Material::Create();
    std::shared_ptr<Material> defaultParticles;

    // Merged geometry with its vertices already in world space, so it is drawn with an identity
    // model matrix.
    struct StaticBatch {
        std::shared_ptr<Material> material;
        GpuBuffer buffer;
        Bounds bounds;
        int triangles = 0;
        bool castShadows = true;
    };
    std::vector<StaticBatch> batches;
    // Renderers whose triangles are inside a batch. The shadow and camera passes skip them by this
    // set, otherwise they would be drawn twice.
    std::unordered_set<const MeshRenderer*> batched;
    uint64_t staticSignature = 0;

    GpuBuffer particleBuffer;
    // Refilled for each particle system; clearing keeps the capacity, so steady effects stop
    // allocating.
    std::vector<GpuVertex> scratchV;
    std::vector<uint32_t> scratchI;
    std::vector<std::pair<float, uint32_t>> order;
    // One entry of the opaque list: exactly one of batch and mesh is set. The batch pointer points
    // into `batches`, so the list must be refilled after the batches are rebuilt, as DrawCamera
    // does.
    struct Opaque {
        int order;
        float distance;
        const StaticBatch* batch;
        const MeshRenderer* mesh;
    };
    std::vector<Opaque> opaque;
    std::vector<const MeshRenderer*> skies;
    // Exactly one of mesh and particles is set.
    struct Transparent {
        float distance;
        const MeshRenderer* mesh;
        const ParticleSystem* particles;
    };
    std::vector<Transparent> transparent;
    uint64_t frames = 0;
    bool reportedGlError = false;
    SceneTarget target;
    // DrawCamera reads this after the shadow pass to know whether `target` has to be bound again.
    bool offscreen = false;  // the scene is drawn into `target` this frame

    void UpdateStaticBatches(Engine& engine);
    void UseMaterial(const Material& m, RenderStats& stats);
    void UseShadowMap(int size);
    void Draw(const GpuBuffer& b, const Mat4& model, RenderStats& stats);
    void DrawParticles(const ParticleSystem& ps, const Camera& cam, RenderStats& stats);
};

// Row 0 is the bottom of the picture, as glReadPixels delivers it. In a capture 4 pixels wide, (1,
// 2) starts at byte (2 * 4 + 1) * 4 = 36. Coordinates outside the picture give transparent black.
Color FrameCapture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0, 0, 0, 0);
    const uint8_t* p = &rgba[static_cast<size_t>((y * width + x) * 4)];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

// Throws std::runtime_error, with the path in the message, when there is no capture or the file
// cannot be written; Render catches it.
void FrameCapture::SavePng(const std::string& path) const {
    if (width <= 0 || height <= 0) throw std::runtime_error(path + ": no frame has been captured");
    // Our rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    // The last argument is the row stride in bytes: rows are tightly packed, four bytes a pixel.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error(path + ": cannot write PNG");
}

Renderer::Renderer(std::unique_ptr<Window> window) : window_(std::move(window)) {
    if (!window_) throw std::invalid_argument("Renderer: a window is required");
#ifdef __EMSCRIPTEN__
    dynamicResolution_ = true;
#endif
    BuildGpuState();
    // Noted after the first build, so that Render rebuilds only for restores that happen later.
    restoresSeen_ = window_->contextRestores();
}

// Everything the GPU holds comes from what the game keeps (meshes, textures, the font), so a
// lost context is made good by building all of it again.
void Renderer::BuildGpuState() {
    impl_ = std::make_unique<Impl>(window_->gles());
    const Window& win = *window_;
    Impl& im = *impl_;
    im.programs.BuildCommon();
    im.ui = std::make_unique<UiPainter>(win.gles());
    // Quality is read from the Renderer, so a rebuild after a lost context comes back with the
    // setting in use, including one that SceneScale lowered.
    im.UseShadowMap(quality_ == Quality::High ? kHighShadowMapSize : kShadowMapSize);
    im.gpu.SetBlendMipLevels(quality_ == Quality::High);
    im.defaultParticles = Material::Create();
    im.defaultParticles->texture = Texture::SoftDot();
    im.defaultParticles->transparent = true;
    im.defaultParticles->unlit = true;
    im.defaultParticles->doubleSided = true;
}

Renderer::~Renderer() {
    ReleaseGpuState();  // GL objects first, while the window's context lives
}

// Does nothing when there is no state. Afterwards impl_ is null and the drawing methods use it
// unchecked, so BuildGpuState has to follow before anything else is drawn or the quality is set.
void Renderer::ReleaseGpuState() {
    if (!impl_) return;
    for (auto& b : impl_->batches) b.buffer.Release();
    impl_->particleBuffer.Release();
    impl_.reset();
}

// Keeps the present map when the size already fits, so setting the same quality again costs no new
// texture.
void Renderer::Impl::UseShadowMap(int size) {
    if (!shadow || shadow->size() != size) shadow = std::make_unique<ShadowMap>(size, gles);
}

void Renderer::UsePlatformQuality() {
#ifdef __EMSCRIPTEN__
    SetQuality(Quality::Medium);
#else
    SetQuality(Quality::High);
#endif
}

// Takes effect at once and needs a built impl_. Low turns shadows off but still holds the smaller
// map, because DrawCamera binds its texture and reads its size whether or not shadows are drawn.
void Renderer::SetQuality(Quality q) {
    quality_ = q;
    shadows_ = q != Quality::Low;
    softShadows_ = q == Quality::High;
    impl_->gpu.SetBlendMipLevels(q == Quality::High);
    impl_->UseShadowMap(q == Quality::High ? kHighShadowMapSize : kShadowMapSize);
}

// Only notes the request; the next Render that gets as far as drawing fulfils it. A second request
// before then replaces the path, and an empty path fills the capture without writing a file.
void Renderer::RequestScreenshot(std::string path) {
    screenshotPath_ = std::move(path);
    captureRequested_ = true;
}

// Merges static, non-transparent renderers into one buffer per material, shadow setting and cell.
// A hash of what goes into the buffers is compared with the last one, so an unchanged scene costs
// one pass over the renderers. A single change rebuilds every batch, so an object marked static
// that keeps moving causes a full rebuild each frame.
void Renderer::Impl::UpdateStaticBatches(Engine& engine) {
    const auto& all = ComponentRegistry<MeshRenderer>::Of(engine).items();
    uint64_t sig = 1469598103934665603ull;
    // Each step depends on the value so far, so the order of the renderers counts as well as their
    // contents.
    auto mix = [&](uint64_t v) { sig = (sig ^ v) * 1099511628211ull; };
    for (const MeshRenderer* r : all) {
        if (!r->isStatic || !r->mesh || (r->material && r->material->transparent)) continue;
        mix(reinterpret_cast<uintptr_t>(r));
        mix(reinterpret_cast<uintptr_t>(r->mesh.get()));
        // Asking for the version also runs a mesh's postponed build, so the number hashed is the
        // one after building.
        mix(r->mesh->version());
        mix(r->transform().poseVersion());
        mix(reinterpret_cast<uintptr_t>(r->material.get()));
        mix(static_cast<uint64_t>(r->castShadows));
    }
    if (sig == staticSignature) return;
    staticSignature = sig;
    for (auto& b : batches) b.buffer.Release();
    batches.clear();
    batched.clear();

    struct Pending {
        std::shared_ptr<Material> material;
        std::vector<GpuVertex> v;
        std::vector<uint32_t> i;
        Bounds bounds;
        bool any = false;
    };
    // The material pointer in the key may be null: renderers without a material form groups of
    // their own, which are then drawn with defaultMaterial.
    std::map<std::tuple<const Material*, bool, int, int>, Pending> groups;
    for (const MeshRenderer* r : all) {
        if (!r->isStatic || !r->mesh || (r->material && r->material->transparent)) continue;
        Bounds wb = r->worldBounds();
        // The cell comes from the centre of the box, rounded down: x = -10 gives cell -1 and x =
        // 10 gives cell 0, where a plain cast would put both in 0. A large object may reach beyond
        // its cell, which is why the group keeps its real bounds.
        auto key = std::make_tuple(r->material.get(), r->castShadows == ShadowCasting::On,
                                   static_cast<int>(std::floor(wb.center.x / kBatchCell)),
                                   static_cast<int>(std::floor(wb.center.z / kBatchCell)));
        Pending& g = groups[key];
        g.material = r->material ? r->material : defaultMaterial;
        // Transforms the vertices into world space here, once; later movement shows only through a
        // rebuild.
        AppendMesh(*r->mesh, r->transform().localToWorldMatrix(), g.v, g.i);
        // The first box is copied, not added: a default Bounds is a point at the origin, and
        // growing that would stretch each batch to the world's centre and spoil the culling.
        if (!g.any) {
            g.bounds = wb;
            g.any = true;
        } else {
            g.bounds.Encapsulate(wb.min());
            g.bounds.Encapsulate(wb.max());
        }
        batched.insert(r);
    }
    for (auto& [key, g] : groups) {
        StaticBatch b;
        b.material = g.material;
        b.bounds = g.bounds;
        b.triangles = static_cast<int>(g.i.size() / 3);
        b.castShadows = std::get<1>(key);
        b.buffer.Upload(g.v, g.i, GL_STATIC_DRAW);
        batches.push_back(std::move(b));
    }
}

// Binds the texture to the active unit, which must be unit 0, and sets culling. The blend function
// is set only for transparent materials, and switching blending on is left to the caller.
void Renderer::Impl::UseMaterial(const Material& m, RenderStats&) {
    programs.UseMaterial(m);
    glBindTexture(GL_TEXTURE_2D, gpu.TextureId(m.texture));
    if (m.doubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    if (m.transparent) glBlendFunc(GL_SRC_ALPHA, m.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

// Draws with whatever state the last UseMaterial left. Empty buffers are skipped and do not count
// in the statistics.
void Renderer::Impl::Draw(const GpuBuffer& b, const Mat4& model, RenderStats& stats) {
    if (b.indexCount == 0) return;
    programs.SetModel(model);
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += b.indexCount / 3;
}

// Builds one world-space quad per particle, turned to the camera's axes, and draws the whole
// system in a single call. The caller must have blending on and depth writes off.
void Renderer::Impl::DrawParticles(const ParticleSystem& ps, const Camera& cam, RenderStats& stats) {
    const Quat r = glm::quat_cast(Mat3(cam.transform().drawMatrix()));
    const Vec3 right = r * math::kRight, up = r * math::kUp, back = r * math::kBack;
    scratchV.clear();
    scratchI.clear();
    // Blended particles go far to near so smoke layers correctly; additive ones need no order.
    const Material& m = ps.material ? *ps.material : *defaultParticles;
    const auto& all = ps.particles();
    // Local particles ride with their object as it is drawn.
    const bool local = ps.simulationSpace == SimulationSpace::Local;
    const Mat4 toWorld = local ? ps.transform().drawMatrix() : Mat4(1.0f);
    const auto at = [&](const Particle& p) {
        return local ? Vec3(toWorld * Vec4(p.position, 1.0f)) : p.position;
    };
    // Depth is measured along the view direction without subtracting the camera's position; that
    // offset is the same for all particles and does not change their order.
    order.resize(all.size());
    for (size_t i = 0; i < all.size(); ++i)
        order[i] = {glm::dot(at(all[i]), -back), static_cast<uint32_t>(i)};
    if (!m.additive)
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, index] : order) {
        const Particle& p = all[index];
        // A lifetime of zero counts as the end of life, which avoids dividing by zero. Example:
        // age 1 of 2 gives t = 0.5; with size 0.5 and endSizeMultiplier 2 the factor is 1.5, so
        // half is 0.5 * 0.5 * 1.5 = 0.375.
        float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
        float half = 0.5f * p.size * math::Lerp(1.0f, ps.endSizeMultiplier, t);
        Color c = p.color;
        c.a *= math::Lerp(1.0f, ps.endAlpha, t);
        Vec3 center = at(p);
        Vec3 rx = right * half, uy = up * half;
        // Corners go bottom left, top left, top right, bottom right, which is clockwise on screen
        // and so front-facing. The second quad has base 4 and indices 4, 5, 6 and 4, 6, 7.
        uint32_t base = static_cast<uint32_t>(scratchV.size());
        scratchV.push_back(MakeVertex(center - rx - uy, back, {0, 0}, c));
        scratchV.push_back(MakeVertex(center - rx + uy, back, {0, 1}, c));
        scratchV.push_back(MakeVertex(center + rx + uy, back, {1, 1}, c));
        scratchV.push_back(MakeVertex(center + rx - uy, back, {1, 0}, c));
        scratchI.insert(scratchI.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (scratchI.empty()) return;
    particleBuffer.Upload(scratchV, scratchI, GL_STREAM_DRAW);
    UseMaterial(m, stats);
    // A material without an image of its own still draws round soft dots, not squares.
    if (!m.texture) glBindTexture(GL_TEXTURE_2D, gpu.TextureId(defaultParticles->texture));
    // UseMaterial leaves the blend function alone for a material that is not transparent, and
    // blending is on in this pass, so without this line the previous draw's function would apply.
    if (!m.transparent) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Draw(particleBuffer, Mat4(1.0f), stats);
    stats.particles += ps.particleCount();
}

// Draws one camera into the framebuffer that is bound. The viewport must not be zero in either
// direction, since the aspect ratio divides by it; Render guarantees at least one pixel.
void Renderer::DrawCamera(Engine& engine, const Camera& cam, Vec2 viewport) {
    Impl& im = *impl_;
    const float aspect = viewport.x / viewport.y;
    // Where the camera is drawn: between the last two physics steps, like everything they move.
    const Mat4 camPose = cam.transform().drawMatrix();
    const Vec3 camPos(camPose[3]), camForward = math::Normalized(Vec3(camPose[2]));
    const Light* light = Light::Main(engine);
    im.UpdateStaticBatches(engine);
    stats_.staticBatches = static_cast<int>(im.batches.size());
    const auto& renderers = ComponentRegistry<MeshRenderer>::Of(engine).items();

    // Shadow casters into the sun's depth map.
    Mat4 lightViewProj(1.0f);
    const bool shadowed = shadows_ && light && light->shadows && light->shadowDistance > 0;
    if (shadowed) {
        // The shadowed area is centred ahead of the camera and reaches a little behind it. With a
        // shadowDistance of 40 the centre is 20 m ahead and the radius 24 m, so along the view it
        // runs from 4 m behind to 44 m in front.
        const float radius = light->shadowDistance * 0.6f;
        const Vec3 center = camPos + camForward * (light->shadowDistance * 0.5f);
        lightViewProj =
            ShadowMap::LightViewProj(light->transform().rotation(), center, radius, im.shadow->size());
        const Frustum lightFrustum(lightViewProj);
        im.shadow->Begin(lightViewProj);
        const Mat4 identity(1.0f);
        // Gives the shadow pass the texture of a cut-out material, so that its holes let light
        // through; 0 means a solid caster.
        const auto holes = [&im](const std::shared_ptr<Material>& m) -> GLuint {
            return m && m->texture && m->texture->cutout ? im.gpu.TextureId(m->texture) : 0;
        };
        for (const auto& b : im.batches)
            if (b.castShadows && lightFrustum.Visible(b.bounds))
                im.shadow->DrawCaster(b.buffer, identity, holes(b.material));
        for (const MeshRenderer* r : renderers) {
            if (!r->mesh || r->castShadows == ShadowCasting::Off || im.batched.count(r)) continue;
            if (r->material && (r->material->transparent || r->material->sky)) continue;
            if (!lightFrustum.Visible(r->worldBounds())) continue;
            im.shadow->DrawCaster(im.gpu.MeshBuffer(r->mesh), r->transform().drawMatrix(),
                                  holes(r->material));
            ++stats_.drawCalls;
        }
        im.shadow->End();
        // The shadow pass draws to its own target at its own size, so both the scene's target and
        // its viewport have to be set again before the camera's picture.
        if (im.offscreen) im.target.Rebind();
        glViewport(0, 0, static_cast<int>(viewport.x), static_cast<int>(viewport.y));
    }

    const Color& bg = cam.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // glClear obeys the depth mask, so depth writes must be on before the clear below.
    glDepthMask(GL_TRUE);
    // A camera that does not clear colour draws over the cameras before it; depth is cleared all
    // the same, so their geometry cannot hide its own.
    glClear(cam.clearColor ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Front faces run clockwise on screen (the left-handed world's convention).
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    const Mat4 viewProj = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
    const Frustum frustum(viewProj);
    // The shadow map stays on unit 1 for the whole camera. Unit 0 is made active again because
    // UseMaterial binds its texture to whichever unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, im.shadow->depthTexture());
    glActiveTexture(GL_TEXTURE0);

    SceneFrame frame;
    frame.viewProj = viewProj;
    frame.lightViewProj = lightViewProj;
    frame.camPos = camPos;
    // Without a main light the scene is lit by plain white light from this fixed direction.
    frame.lightDir = math::Normalized(Vec3(0.4f, -1.0f, 0.3f));
    Color lightColor(1, 1, 1, 1);
    float intensity = 1.0f;
    if (light) {
        frame.lightDir = light->transform().forward();
        lightColor = light->color;
        intensity = light->intensity;
        frame.shadowStrength = math::Clamp01(light->shadowStrength);
    }
    frame.lightColor = Vec3(lightColor.r, lightColor.g, lightColor.b) * intensity;
    // 0 is no shadows, 1 hard shadows, 2 soft shadows.
    frame.shadows = shadowed ? (softShadows_ ? 2 : 1) : 0;
    // One texel as a fraction of the map, which spans twice the radius above, or 1.2 times
    // shadowDistance. With 40 m and 512 texels that is 48 / 512 = 0.094 m a texel and a normal
    // offset of 0.19 m.
    frame.shadowTexel = 1.0f / static_cast<float>(im.shadow->size());
    // Two of the map's texels, in metres.
    if (light) frame.shadowNormalOffset = 2.0f * 1.2f * light->shadowDistance * frame.shadowTexel;
    // Declared outside the test because rs may point to it until the frame's values have been
    // copied.
    RenderSettings defaults;
    const RenderSettings* rs = RenderSettings::Main(engine);
    if (!rs) rs = &defaults;
    frame.ambient = Vec3(rs->ambientColor.r, rs->ambientColor.g, rs->ambientColor.b);
    frame.groundAmbient = Vec3(rs->groundAmbientColor.r, rs->groundAmbientColor.g, rs->groundAmbientColor.b);
    frame.fog = Vec4(rs->fogStart, rs->fogEnd, rs->fog ? 1.0f : 0.0f, 0.0f);
    frame.fogColor = Vec3(rs->fogColor.r, rs->fogColor.g, rs->fogColor.b);
    im.programs.BeginFrame(frame);

    // Opaque, by draw order and near to far, so that a software rasteriser's depth test skips most
    // hidden pixels: merged static geometry and the moving renderers together. The sky goes last,
    // where nothing else is.
    const Mat4 identity(1.0f);
    im.opaque.clear();
    im.transparent.clear();
    im.skies.clear();
    for (auto& b : im.batches) {
        if (!frustum.Visible(b.bounds)) continue;
        // The box's nearest point: a long batch the camera stands in is near, not as far as its middle.
        const float distance = math::Distance(glm::clamp(camPos, b.bounds.min(), b.bounds.max()), camPos);
        im.opaque.push_back({b.material->drawOrder, distance, &b, nullptr});
    }
    for (const MeshRenderer* r : renderers) {
        if (!r->mesh || r->mesh->triangles().empty() || im.batched.count(r)) continue;
        // The sky is set aside before the frustum test: it is drawn around the camera, so where
        // its object stands says nothing about whether it is seen.
        if (r->material && r->material->sky) {
            im.skies.push_back(r);
            continue;
        }
        Bounds wb = r->worldBounds();
        if (!frustum.Visible(wb)) continue;
        const float distance = math::Distance(wb.center, camPos);
        if (r->material && r->material->transparent) {
            im.transparent.push_back({distance, r, nullptr});
        } else {
            im.opaque.push_back({r->material ? r->material->drawOrder : 0, distance, nullptr, r});
        }
    }
    std::sort(im.opaque.begin(), im.opaque.end(), [](const Impl::Opaque& a, const Impl::Opaque& b) {
        return a.order != b.order ? a.order < b.order : a.distance < b.distance;
    });
    // Neighbours in the list that share a material skip the state change. This holds only while
    // nothing else in the loop touches the material state.
    const Material* current = nullptr;
    for (const Impl::Opaque& o : im.opaque) {
        const Material* m = o.batch            ? o.batch->material.get()
                            : o.mesh->material ? o.mesh->material.get()
                                               : im.defaultMaterial.get();
        if (m != current) {
            im.UseMaterial(*m, stats_);
            current = m;
        }
        if (o.batch) {
            im.Draw(o.batch->buffer, identity, stats_);
        } else {
            im.Draw(im.gpu.MeshBuffer(o.mesh->mesh), o.mesh->transform().drawMatrix(), stats_);
        }
    }
    // Low leaves the sky dome out: the camera's background colour shows there instead.
    if (!im.skies.empty() && quality_ != Quality::Low) {
        glDepthMask(GL_FALSE);
        const Mat4 atCamera = glm::translate(Mat4(1.0f), camPos);
        for (const MeshRenderer* r : im.skies) {
            im.UseMaterial(*r->material, stats_);
            Mat4 model = r->transform().drawMatrix();
            // Drops the object's position but keeps its rotation and scale; atCamera then centres
            // the dome on the camera, so it never comes closer as the camera moves.
            model[3] = Vec4(0, 0, 0, 1);
            im.Draw(im.gpu.MeshBuffer(r->mesh), atCamera * model, stats_);
        }
        glDepthMask(GL_TRUE);
    }

    // Transparent, back to front, without writing depth.
    for (const ParticleSystem* ps : ComponentRegistry<ParticleSystem>::Of(engine).items())
        if (ps->particleCount() > 0)
            im.transparent.push_back({math::Distance(ps->transform().position(), camPos), nullptr, ps});
    // A particle system is placed in this order as a whole, by its object's position; its own
    // particles are sorted in DrawParticles.
    std::sort(im.transparent.begin(), im.transparent.end(),
              [](const Impl::Transparent& a, const Impl::Transparent& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const auto& t : im.transparent) {
        if (t.mesh) {
            // The material cannot be null here: only meshes with a transparent material enter this
            // list.
            im.UseMaterial(*t.mesh->material, stats_);
            im.Draw(im.gpu.MeshBuffer(t.mesh->mesh), t.mesh->transform().drawMatrix(), stats_);
        } else {
            im.DrawParticles(*t.particles, cam, stats_);
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Leaves no vertex array bound, so later index buffer bindings cannot change the last one
    // drawn.
    glBindVertexArray(0);
}

// Handles the fullscreen key. Input is updated first so that the key press belongs to this frame;
// Key::None turns the shortcut off.
void Renderer::BeginFrame(Engine& engine) {
    if (Input* input = engine.TryService<Input>(); input && fullscreenKey != Key::None) {
        input->Update(engine);
        if (input->GetKeyDown(fullscreenKey)) window_->ToggleFullscreen();
    }
}

// Returns the scene's size relative to the window. Call it once per frame: it measures the frame
// time as the gap since its last call, which is zero the first time.
float Renderer::SceneScale() {
    const auto now = std::chrono::steady_clock::now();
    const float seconds = lastRender_ ? std::chrono::duration<float>(now - *lastRender_).count() : 0.0f;
    lastRender_ = now;
    // The floor is one scene pixel per window unit: a pixel ratio of 2 allows down to 0.5, and a
    // ratio of 1 or less allows no reduction.
    resolution_.SetFloor(1.0f / std::max(1.0f, window_->pixelRatio()));
    // Low also draws the 3D scene smaller (the interface stays sharp over it): on a software
    // rasteriser or a weak phone GPU the pixels are most of a frame's cost.
    const float scale = (dynamicResolution_ ? resolution_.Frame(seconds) : 1.0f) *
                        (quality_ == Quality::Low ? kLowSceneScale : 1.0f);
    window_->NoteRenderScale(scale);
    // The resolution goes first (it comes back by itself when there is room); only when it is at
    // its floor and frames still run long for a second does the quality drop a step, for this run.
    constexpr int kSlowVerdicts = 3;
    if (dynamicResolution_ && resolution_.slowAtFloor() >= kSlowVerdicts && quality_ != Quality::Low) {
        const Quality lower = quality_ == Quality::High ? Quality::Medium : Quality::Low;
        Log::Info("renderer: frames still run long at the lowest resolution; quality ", QualityName(quality_),
                  " -> ", QualityName(lower));
        // The scale returned below was worked out with the old quality, so a drop to Low shrinks
        // the scene from the next frame on. Clearing the count makes a further drop wait for new
        // slow verdicts.
        SetQuality(lower);
        resolution_.ClearSlowAtFloor();
    }
    return scale;
}

// Draws and presents one frame. When it returns early, on a lost context or a window without area,
// nothing is swapped, the statistics are zero and a requested screenshot stays pending.
void Renderer::Render(Engine& engine) {
    stats_ = {};
    if (window_->contextLost()) return;  // the page says so; the frames go on without pictures
    if (window_->contextRestores() != restoresSeen_) {
        restoresSeen_ = window_->contextRestores();
        Log::Info("renderer: the GL context is back; building every GPU object again");
        ReleaseGpuState();
        BuildGpuState();
    }
    Impl& im = *impl_;
    const Vec2 size = window_->size();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return;
    UiSystem* ui = engine.TryService<UiSystem>();
    if (ui) ui->SetScreenSize(size);
    glViewport(0, 0, w, h);
    const float scale = SceneScale();
    // At least one pixel each way, however small the scale. A 1280 x 720 window at 0.6 gives a
    // scene of 768 x 432.
    const Vec2 sceneSize(std::max(1.0f, std::round(size.x * scale)),
                         std::max(1.0f, std::round(size.y * scale)));

    // A copy, so that sorting leaves the registry's order alone. Lower depth draws first, and the
    // stable sort keeps cameras of equal depth in registry order.
    std::vector<Camera*> cams = ComponentRegistry<Camera>::Of(engine).items();
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // DrawCamera does the clearing otherwise; without a camera the interface would be painted over
    // leftover pixels.
    if (cams.empty()) {
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // If the smaller target cannot be bound, the scene is drawn straight to the window at full
    // size.
    im.offscreen = !cams.empty() && scale < 0.999f &&
                   im.target.Bind(static_cast<int>(sceneSize.x), static_cast<int>(sceneSize.y));
    for (const Camera* c : cams) DrawCamera(engine, *c, im.offscreen ? sceneSize : size);
    // Must come before the interface, which is drawn at the window's own resolution and would be
    // covered by the enlarged scene.
    if (im.offscreen) im.target.BlitToWindow(w, h);
    im.offscreen = false;
    if (ui) stats_.drawCalls += im.ui->Draw(*ui, size, im.gpu);
    // Uses unscaled time, so a fade goes on while the game is paused.
    stats_.drawCalls += im.ui->CrossFade(engine.scenes(), size, engine.time().unscaledFrameTime());

    // Reads back before Swap, after which the back buffer's contents are undefined. The picture
    // includes the interface and the fade.
    if (captureRequested_) {
        captureRequested_ = false;
        capture_.width = w;
        capture_.height = h;
        capture_.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, capture_.rgba.data());
        if (!screenshotPath_.empty()) {
            // The path is cleared before saving, so a failed write is reported once and not tried
            // again every frame.
            std::string path = std::move(screenshotPath_);
            screenshotPath_.clear();
            try {
                capture_.SavePng(path);
                ++screenshotsSaved_;
                Log::Info("screenshot saved to ", path);
            } catch (const std::exception& e) {
                screenshotError_ = e.what();
                Log::Error(e.what());
            }
        }
    }
    // A GL error is a renderer bug (often an API the ES subset lacks): say so once, not per frame.
    // Asking waits for the GPU (in WebGL a round trip to another process every frame), so release
    // builds ask only in development mode.
    if (kCheckGlErrors || engine.developmentMode())
        if (GLenum err = glGetError(); err != GL_NO_ERROR && !im.reportedGlError) {
            // The flag lives in Impl, so an error can be reported once more after a context is
            // rebuilt.
            im.reportedGlError = true;
            Log::Error("renderer: OpenGL error 0x", std::hex, err, " on ", window_->rendererInfo());
        }
    window_->Swap();
    if (++im.frames % kCollectEveryFrames == 0) im.gpu.Collect();
}

// Creates the window first: if that throws, the engine has been given nothing. Input and interface
// services that are already installed are kept. The engine owns the renderer that the returned
// reference points to.
Renderer& InstallDisplay(Engine& engine, const WindowConfig& config) {
    auto window = std::make_unique<Window>(config);
    if (!engine.TryService<Input>()) engine.Install(std::make_unique<Input>(std::make_unique<SdlInput>()));
    if (!engine.TryService<UiSystem>()) engine.Install(std::make_unique<UiSystem>(engine));
    return engine.Install(std::make_unique<Renderer>(std::move(window)));
}

}  // namespace eng
