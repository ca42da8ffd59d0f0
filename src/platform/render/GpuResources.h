#pragma once
// GPU copies of meshes and textures, re-uploaded when the asset's version changes and dropped
// when the asset is gone.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Gl.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace eng {

// The vertex layout of every 3D draw: position, normal, uv, RGBA8 colour (36 bytes).
struct GpuVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t r, g, b, a;
};

struct GpuBuffer {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    size_t vboBytes = 0, iboBytes = 0;
    void Upload(const std::vector<GpuVertex>& v, const std::vector<uint32_t>& idx, GLenum usage);
    void Release();
};

GpuVertex MakeVertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Color& c);
// A mesh's vertices in `toWorld` space (identity for its own space), appended to out.
void AppendMesh(const Mesh& m, const Mat4& toWorld, std::vector<GpuVertex>& v, std::vector<uint32_t>& idx);

class GpuResources {
public:
    ~GpuResources();
    GpuBuffer& MeshBuffer(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureId(const std::shared_ptr<Texture>& tex);
    GLuint white() { return TextureId(white_); }
    // Whether a filtered texture blends its two nearest mip levels (trilinear) or reads the
    // nearest one: a software rasteriser pays for every texel read. Applies to every texture held.
    void SetBlendMipLevels(bool on);
    // Forgets copies of assets that no longer exist.
    void Collect();

private:
    struct MeshEntry {
        std::weak_ptr<Mesh> owner;
        uint64_t version = 0;
        GpuBuffer buffer;
    };
    struct TextureEntry {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        GLuint id = 0;
    };
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::shared_ptr<Texture> white_ = Texture::Solid(Color());
    bool blendMips_ = true;
    GLint MinFilter(const Texture& tex) const;
    std::vector<GpuVertex> scratchV_;
    std::vector<uint32_t> scratchI_;
};

}  // namespace eng
