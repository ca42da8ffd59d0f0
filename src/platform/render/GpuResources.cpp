/*
 * Keeps one set of GL buffers per mesh and one GL texture per texture asset, looked up by the
 * asset's address. MeshBuffer and TextureId compare the stored owner and version with the asset
 * and upload again only when either differs. The entries hold weak references, so they do not keep
 * assets alive; Collect frees the copies whose asset has gone. Everything here that touches GL,
 * the destructor included, needs the context current.
 */
#include "platform/render/GpuResources.h"

#include <cstddef>

namespace eng {

namespace {
// Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 + 0.5 = 128, and 1 gives
// 255.5, cut to 255. Clamping first keeps the cast in range.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(math::Clamp01(v) * 255.0f + 0.5f);
}

// Compares control blocks, not addresses: a new asset allocated where a dead one lay has the same
// map key but a different owner. An empty weak_ptr never matches a live asset, so a fresh entry is
// always uploaded.
template <class T>
bool SameOwner(const std::weak_ptr<T>& w, const std::shared_ptr<T>& s) {
    return !w.owner_before(s) && !s.owner_before(w);
}
}  // namespace

GpuVertex MakeVertex(const Vec3& p, const Vec3& n, const Vec2& uv, const Color& c) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// Attribute arrays must be empty or as long as the vertices, as Mesh's setters ensure; an empty
// one gets a default (normal up, uv 0, default colour).
void AppendMesh(const Mesh& m, const Mat4& toWorld, std::vector<GpuVertex>& v, std::vector<uint32_t>& idx) {
    const auto& verts = m.vertices();
    const auto& normals = m.normals();
    const auto& uvs = m.uv();
    const auto& colors = m.colors();
    // The inverse transpose keeps normals perpendicular under uneven scale: with x scaled by 2,
    // normal (1, 1, 0) becomes (0.5, 1, 0) before normalising. A scale of zero on an axis has no
    // inverse.
    const Mat3 normalMat = glm::transpose(glm::inverse(Mat3(toWorld)));
    // Shifts the mesh's indices past what is already in `v`: after a 24-vertex mesh, index 0
    // becomes 24.
    const uint32_t base = static_cast<uint32_t>(v.size());
    for (size_t i = 0; i < verts.size(); ++i) {
        Vec3 p = Vec3(toWorld * Vec4(verts[i], 1.0f));
        Vec3 n = normals.empty() ? math::kUp : math::Normalized(normalMat * normals[i]);
        v.push_back(
            MakeVertex(p, n, uvs.empty() ? Vec2(0.0f) : uvs[i], colors.empty() ? Color() : colors[i]));
    }
    for (int t : m.triangles()) idx.push_back(base + static_cast<uint32_t>(t));
}

void GpuBuffer::Upload(const std::vector<GpuVertex>& v, const std::vector<uint32_t>& idx, GLenum usage) {
    // The vertex array remembers the attribute layout and the index buffer, so both are set up
    // once, on the first upload.
    if (!vao) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, u)));
        glEnableVertexAttribArray(3);
        // GL_TRUE maps the bytes 0..255 to 0..1 in the shader.
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    } else {
        glBindVertexArray(vao);
        // The GL_ARRAY_BUFFER binding is not part of the vertex array and must be made again; the
        // index buffer comes back with the vertex array.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
    }
    // Grow-only buffers: tire marks and particles change every frame with similar sizes.
    const size_t vb = v.size() * sizeof(GpuVertex), ib = idx.size() * sizeof(uint32_t);
    // `usage` counts only when storage is allocated. A smaller upload overwrites the front and
    // leaves old data behind it, which indexCount excludes: 60 indices after 72 write 240 of 288
    // bytes.
    if (vb > vboBytes) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), v.data(), usage);
        vboBytes = vb;
    } else if (vb) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), v.data());
    }
    if (ib > iboBytes) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), idx.data(), usage);
        iboBytes = ib;
    } else if (ib) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), idx.data());
    }
    indexCount = static_cast<GLsizei>(idx.size());
    // Unbound so that a later index buffer binding does not change this vertex array.
    glBindVertexArray(0);
}

// GpuBuffer has no destructor, so its holder must call this before dropping it. The reset makes a
// second call harmless and lets Upload start afresh.
void GpuBuffer::Release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    *this = {};
}

GpuResources::~GpuResources() {
    for (auto& [k, e] : meshes_) e.buffer.Release();
    for (auto& [k, e] : textures_) glDeleteTextures(1, &e.id);
}

// `mesh` must not be null. The reference survives later insertions into the map, but not the
// Collect that erases its entry.
GpuBuffer& GpuResources::MeshBuffer(const std::shared_ptr<Mesh>& mesh) {
    MeshEntry& e = meshes_[mesh.get()];
    if (!SameOwner(e.owner, mesh) || e.version != mesh->version()) {
        e.owner = mesh;
        e.version = mesh->version();
        scratchV_.clear();
        scratchI_.clear();
        AppendMesh(*mesh, Mat4(1.0f), scratchV_, scratchI_);
        e.buffer.Upload(scratchV_, scratchI_, GL_DYNAMIC_DRAW);
    }
    return e.buffer;
}

// A null texture falls back to the white one. The texture is bound only when it is uploaded, so a
// caller cannot rely on the binding afterwards.
GLuint GpuResources::TextureId(const std::shared_ptr<Texture>& tex) {
    if (!tex) return white();
    TextureEntry& e = textures_[tex.get()];
    if (!SameOwner(e.owner, tex) || e.version != tex->version() || !e.id) {
        if (!e.id) glGenTextures(1, &e.id);
        e.owner = tex;
        e.version = tex->version();
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->pixels().data());
        GLint filter = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(*tex));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        // Nearest filtering reads only level 0, so it needs no mip chain.
        if (tex->linearFilter) glGenerateMipmap(GL_TEXTURE_2D);
    }
    return e.id;
}

GLint GpuResources::MinFilter(const Texture& tex) const {
    if (!tex.linearFilter) return GL_NEAREST;
    return blendMips_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

// Updates the textures already held; later uploads pick the mode up through MinFilter.
void GpuResources::SetBlendMipLevels(bool on) {
    if (on == blendMips_) return;
    blendMips_ = on;
    for (const auto& [key, e] : textures_) {
        // The filter depends on the asset's linearFilter, so an entry whose asset is gone is
        // passed over and left to Collect.
        const auto tex = e.owner.lock();
        if (!tex || !e.id) continue;
        glBindTexture(GL_TEXTURE_2D, e.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, MinFilter(*tex));
    }
}

void GpuResources::Collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            // The GL names must go before the entry, since erasing it frees nothing on the GPU.
            it->second.buffer.Release();
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired() && it->first != white_.get()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
