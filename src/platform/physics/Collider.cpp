// Collider components and the Bullet shapes built from their scene values.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace eng {
namespace {

// Incremented before use, so the first collider gets 1.
uint32_t g_nextColliderId = 0;

Vec3 Abs(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float MaxComponent(const Vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// Depends on the finished object's dynamic type. While Collider's own constructor runs, every cast
// here would fail, which is why BuildShape asks for the kind instead of the Impl constructor.
ShapeKind KindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return ShapeKind::Box;
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
    if (dynamic_cast<const MeshCollider*>(&c)) return ShapeKind::Mesh;
    if (dynamic_cast<const TerrainCollider*>(&c)) return ShapeKind::Terrain;
    return ShapeKind::Unknown;
}

// A bad scene value names the object, the field and the value.
void ShapeError(const Collider& c, const char* type, const std::string& what) {
    Log::Error(type, " on '", c.name(), "': ", what, "; the collider is left out of the physics world");
}

bool Finite(float x) {
    return std::isfinite(x);
}

// A mesh's local bounds exactly as btTriangleMeshShape::recalcLocalAabb finds them (its margin is 0):
// along each axis and its opposite, the first vertex of the triangles, in order, whose product
// with the axis is largest.
void MeshBounds(const std::vector<float>& vertices, const std::vector<int>& indices, btVector3& lo,
                btVector3& hi) {
    btScalar best[6];
    btVector3 support[6];
    for (int k = 0; k < 6; ++k) best[k] = -BT_LARGE_FLOAT;
    for (int index : indices) {
        const size_t v = static_cast<size_t>(index) * 3;
        const btVector3 p(vertices[v], vertices[v + 1], vertices[v + 2]);
        for (int k = 0; k < 6; ++k) {
            btVector3 axis(0, 0, 0);
            // Even k is the positive axis and odd k its opposite: 0 is +x, 1 is -x, 2 is +y and so
            // on.
            axis[k / 2] = k % 2 ? btScalar(-1) : btScalar(1);
            const btScalar dot = axis.dot(p);
            // Strictly greater, so the first of several equal vertices stays, as the order of the
            // walk demands.
            if (dot > best[k]) {
                best[k] = dot;
                support[k] = p;
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        // Entry 2i holds the vertex farthest along +i and 2i + 1 the one farthest along -i. With x
        // values -3, 1 and 4, support[0] gives 4 and support[1] gives -3. The zeros stand in for
        // the margin.
        hi[i] = support[2 * i][i] + btScalar(0);
        lo[i] = support[2 * i + 1][i] - btScalar(0);
    }
}

}  // namespace

Collider::Impl::Impl(Collider& c) : self(c), id(++g_nextColliderId) {}

bool Collider::Impl::ShapeOutdated() const {
    return FieldsChanged() || ScaleChanged();
}

bool Collider::Impl::ScaleChanged() const {
    // Terrain takes its extent from its data and ignores the object's scale, so a scale change
    // never calls for a rebuild there.
    return kind != ShapeKind::Terrain && Abs(self.transform().lossyScale()) != builtScale;
}

bool Collider::Impl::FieldsChanged() const {
    // A missing shape counts as changed only if no build has failed. After a failure the fields
    // must differ from the recorded ones, or the shape be marked dirty, before another attempt.
    if (shapeDirty || trigger != self.isTrigger || (!shape && !buildFailed)) return true;
    switch (kind) {
        case ShapeKind::Box: {
            auto& b = static_cast<const BoxCollider&>(self);
            return b.center != builtCenter || b.size != builtSize;
        }
        case ShapeKind::Sphere: {
            auto& s = static_cast<const SphereCollider&>(self);
            return s.center != builtCenter || s.radius != builtRadius;
        }
        case ShapeKind::Capsule: {
            auto& s = static_cast<const CapsuleCollider&>(self);
            return s.center != builtCenter || s.radius != builtRadius || s.height != builtHeight ||
                   s.direction != builtDirection;
        }
        default:
            // Mesh and terrain contents are not compared here; a change to them shows only through
            // MarkShapeDirty.
            return false;
    }
}

// Built on first request and at most once per BuildShape. Null means there is no grid to use:
// another kind of collider, no shape, or a mesh the grid could not serve.
const MeshRayGrid* Collider::Impl::RayGrid() const {
    if (!rayGridTried && kind == ShapeKind::Mesh && shape) {
        rayGridTried = true;
        // The cast holds because BuildShape makes a LazyTreeMesh for each shape of the Mesh kind.
        static_cast<const LazyTreeMesh&>(*shape).EnsureTree();
        rayGrid = std::make_unique<MeshRayGrid>(static_cast<btBvhTriangleMeshShape&>(*shape), vertexData,
                                                indexData);
        // The grid is dropped but rayGridTried stays set, so an unusable mesh is not tried again
        // on every call.
        if (!rayGrid->usable()) rayGrid.reset();
    }
    return rayGrid.get();
}

// Rebuilds the shape from the component's current values. The values are recorded before they are
// checked, so a capsule with direction 3 fails and is reported once, then stays quiet until
// something changes. On failure shape stays null and the function returns false.
bool Collider::Impl::BuildShape() {
    if (kind == ShapeKind::Unknown) kind = KindOf(self);
    rayGrid.reset();
    rayGridTried = false;
    // The shape points into mesh, and mesh into vertexData and indexData, so they are released in
    // that order before the arrays are refilled.
    shape.reset();
    mesh.reset();
    shapeDirty = false;
    // Assumed until the end, so that every early return below leaves the failure recorded.
    buildFailed = true;
    trigger = self.isTrigger;
    offset.setIdentity();
    worldAligned = false;
    const Vec3 scale = Abs(self.transform().lossyScale());
    builtScale = scale;
    switch (kind) {
        case ShapeKind::Box: {
            auto& b = static_cast<const BoxCollider&>(self);
            builtCenter = b.center;
            builtSize = b.size;
            // Bullet takes half extents: size (-2, 1, 4) at scale 2 gives (2, 1, 4). Absolute
            // values keep a negative size or scale from producing a negative extent.
            Vec3 half = Abs(b.size) * scale * 0.5f;
            if (!math::IsFinite(half)) {
                ShapeError(self, "BoxCollider", "size is not a finite vector");
                return false;
            }
            shape = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet's box is centred on its own origin, so the collider's centre goes into
            // offset, which ShapePose applies.
            offset.setOrigin(ToBt(b.center * scale));
            break;
        }
        case ShapeKind::Sphere: {
            auto& s = static_cast<const SphereCollider&>(self);
            builtCenter = s.center;
            builtRadius = s.radius;
            // A Bullet sphere cannot be stretched, so the largest scale component counts: radius
            // 0.5 at scale (1, 2, 3) becomes 1.5.
            float r = std::fabs(s.radius) * MaxComponent(scale);
            if (!Finite(r)) {
                ShapeError(self, "SphereCollider", "radius " + std::to_string(s.radius) + " is not finite");
                return false;
            }
            shape = std::make_unique<btSphereShape>(r);
            offset.setOrigin(ToBt(s.center * scale));
            break;
        }
        case ShapeKind::Capsule: {
            auto& s = static_cast<const CapsuleCollider&>(self);
            builtCenter = s.center;
            builtRadius = s.radius;
            builtHeight = s.height;
            builtDirection = s.direction;
            // Must come before the direction is used as an index into scale.
            if (s.direction < 0 || s.direction > 2) {
                ShapeError(self, "CapsuleCollider",
                           "direction " + std::to_string(s.direction) + " is not 0, 1 or 2");
                return false;
            }
            // Height is end to end, caps included; the capsule scales along its axis and across it.
            int axis = s.direction;
            float along = scale[axis];
            // The two axes other than the capsule's own: for axis 1 these are 2 and 0. The larger
            // scale decides the radius, as the cross-section stays round.
            float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float r = std::fabs(s.radius) * across;
            float h = std::fabs(s.height) * along;
            if (!Finite(r) || !Finite(h)) {
                ShapeError(self, "CapsuleCollider", "radius or height is not finite");
                return false;
            }
            // Bullet wants the distance between the cap centres. Height 2 with radius 0.5 leaves
            // 1; height 0.5 would leave -0.5, so it becomes 0 and the capsule is a sphere of that
            // radius.
            float cylinder = std::max(0.0f, h - 2.0f * r);
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            offset.setOrigin(ToBt(s.center * scale));
            break;
        }
        case ShapeKind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(self);
            // Empty needs its own test, since 0 is also a multiple of 3.
            if (m.indices.empty() || m.indices.size() % 3 != 0) {
                ShapeError(self, "MeshCollider",
                           "indices holds " + std::to_string(m.indices.size()) +
                               " entries, not a positive multiple of 3");
                return false;
            }
            vertexData.clear();
            vertexData.reserve(m.vertices.size() * 3);
            for (const Vec3& v : m.vertices) {
                if (!math::IsFinite(v)) {
                    ShapeError(self, "MeshCollider", "vertices holds a vertex that is not finite");
                    return false;
                }
                // The scale is baked into the vertices with its sign, so a negative scale mirrors
                // the mesh.
                Vec3 s = v * self.transform().lossyScale();
                vertexData.insert(vertexData.end(), {s.x, s.y, s.z});
            }
            indexData.clear();
            indexData.reserve(m.indices.size());
            for (size_t i = 0; i < m.indices.size(); ++i) {
                // MeshBounds and Bullet read the vertex array through these indices without a
                // check of their own.
                if (m.indices[i] >= m.vertices.size()) {
                    ShapeError(self, "MeshCollider",
                               "indices[" + std::to_string(i) + "] = " + std::to_string(m.indices[i]) +
                                   " is past the " + std::to_string(m.vertices.size()) + " vertices");
                    return false;
                }
                indexData.push_back(static_cast<int>(m.indices[i]));
            }
            // Bullet keeps these pointers instead of copying the arrays, so vertexData and
            // indexData must not be resized or freed while mesh exists.
            mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indexData.size() / 3), indexData.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(m.vertices.size()), vertexData.data(), static_cast<int>(3 * sizeof(float)));
            // Bullet would find these bounds by six walks over every triangle.
            btVector3 lo, hi;
            MeshBounds(vertexData, indexData, lo, hi);
            // Has to be set before the shape is constructed, because Bullet's mesh shape looks for
            // ready-made bounds in its constructor.
            mesh->setPremadeAabb(lo, hi);
            shape = std::make_unique<LazyTreeMesh>(mesh.get());
            break;
        }
        case ShapeKind::Terrain: {
            auto& t = static_cast<const TerrainCollider&>(self);
            const TerrainData* d = t.data.get();
            if (!d) {
                ShapeError(self, "TerrainCollider", "data is missing");
                return false;
            }
            // One row or column would leave no cell, and the spacing below divides by the count
            // less one.
            if (d->rows < 2 || d->columns < 2) {
                ShapeError(self, "TerrainCollider",
                           "rows x columns = " + std::to_string(d->rows) + " x " +
                               std::to_string(d->columns) + " (at least 2 x 2 needed)");
                return false;
            }
            if (d->heights.size() != static_cast<size_t>(d->rows) * d->columns) {
                ShapeError(self, "TerrainCollider",
                           "heights holds " + std::to_string(d->heights.size()) +
                               " values, rows x columns is " + std::to_string(d->rows * d->columns));
                return false;
            }
            // Written as a negated comparison so that NaN is refused as well as zero and negative
            // sizes.
            if (!(d->size.x > 0) || !(d->size.z > 0) || !Finite(d->size.x) || !Finite(d->size.z)) {
                ShapeError(self, "TerrainCollider", "size must be positive in x and z");
                return false;
            }
            // Bullet's height field reads the samples through a pointer, so the collider keeps its
            // own copy. Later edits to the shared data reach the shape only at the next build.
            heightData = d->heights;
            float lo = math::kInfinity, hi = -math::kInfinity;
            for (float h : heightData) {
                if (!Finite(h)) {
                    ShapeError(self, "TerrainCollider", "heights holds a value that is not finite");
                    return false;
                }
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
            // Bullet centres the height field on its local origin: half-way across and between the
            // lowest and highest sample.
            auto field = std::make_unique<btHeightfieldTerrainShape>(d->columns, d->rows, heightData.data(),
                                                                     lo, hi, 1, false);
            // Bullet spaces samples one unit apart, so the scaling is the real spacing: 500 m over
            // 251 columns gives 2 m. Heights are already in their final units.
            field->setLocalScaling(btVector3(d->size.x / (d->columns - 1), 1.0f, d->size.z / (d->rows - 1)));
            shape = std::move(field);
            // Moves the field's corner to the object's position. With heights from 2 to 10 the
            // centre is raised by 6, which puts each sample back at its own height.
            offset.setOrigin(btVector3(d->size.x * 0.5f, (lo + hi) * 0.5f, d->size.z * 0.5f));
            worldAligned = true;
            break;
        }
        case ShapeKind::Unknown:
            return false;
    }
    // Leads from a Bullet shape back to its collider.
    shape->setUserPointer(&self);
    buildFailed = false;
    return true;
}

// Where the shape stands in the world now. Terrain follows the object's position only, while the
// other kinds also turn with it, their offset included.
btTransform Collider::Impl::ShapePose() const {
    const Transform& t = self.transform();
    if (worldAligned)
        return btTransform(btQuaternion::getIdentity(), ToBt(t.position()) + offset.getOrigin());
    return PoseOf(t) * offset;
}

// ---------------------------------------------------------------- component

Collider::Collider() : impl_(std::make_unique<Impl>(*this)) {}

// Covers a collider destroyed while still registered; after OnDisable has unregistered it, world
// decides whether anything is left to do.
Collider::~Collider() {
    if (impl_->world) impl_->world->Unregister(*this);
}

void Collider::OnEnable() {
    if (auto* w = engine().TryService<PhysicsWorld>()) {
        w->impl().Register(*this);
    } else {
        Log::Error("Collider on '", name(), "': no PhysicsWorld is installed");
    }
}

void Collider::OnDisable() {
    // world is null when registration never happened, for example because no PhysicsWorld was
    // installed.
    if (impl_->world) impl_->world->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Once placed, the answer is the body the collider was placed with. Before that, the object
    // hierarchy is searched.
    if (impl_->placement != Placement::None) return impl_->body;
    return GetComponentInParent<Rigidbody>(true);
}

// Needed after editing what FieldsChanged cannot see, such as mesh vertices or terrain heights. It
// only sets a flag and rebuilds nothing itself.
void Collider::MarkShapeDirty() {
    impl_->shapeDirty = true;
}

namespace {
void Bounds(const Collider::Impl& c, btVector3& lo, btVector3& hi) {
    // Without a placed shape the bounds shrink to a single point at the object's position.
    if (c.placement == Placement::None || !c.shape) {
        lo = hi = ToBt(c.self.transform().position());
        return;
    }
    // Uses the transform as it is at the time of the call, so a move shows at once, without
    // waiting for a physics step.
    c.shape->getAabb(c.ShapePose(), lo, hi);
}
}  // namespace

Vec3 Collider::boundsMin() const {
    btVector3 lo, hi;
    Bounds(*impl_, lo, hi);
    return ToVec(lo);
}

Vec3 Collider::boundsMax() const {
    btVector3 lo, hi;
    Bounds(*impl_, lo, hi);
    return ToVec(hi);
}

// ---------------------------------------------------------------- terrain

float TerrainData::HeightAt(float localX, float localZ) const {
    // Data that BuildShape would refuse for its dimensions reads as flat ground at 0.
    if (rows < 2 || columns < 2 || heights.size() != static_cast<size_t>(rows) * columns) return 0;
    // Turns metres into sample units: x = 250 on a 500 m terrain with 251 columns gives 125.
    // Positions past the edge take the edge's height.
    float fx = math::Clamp(localX / size.x, 0.0f, 1.0f) * (columns - 1);
    float fz = math::Clamp(localZ / size.z, 0.0f, 1.0f) * (rows - 1);
    // Keeps the far edge inside the last cell: with 5 columns, fx = 4 gives c = 3 and a remainder
    // of 1, so c + 1 stays within the row.
    int c = std::min(static_cast<int>(fx), columns - 2);
    int r = std::min(static_cast<int>(fz), rows - 2);
    fx -= c;
    fz -= r;
    auto h = [&](int dr, int dc) { return heights[static_cast<size_t>(r + dr) * columns + (c + dc)]; };
    // The same two triangles per cell as the collision shape: split along the diagonal from the
    // cell's (1, 0) corner to its (0, 1) corner.
    if (fx + fz <= 1) return h(0, 0) + (h(0, 1) - h(0, 0)) * fx + (h(1, 0) - h(0, 0)) * fz;
    // The far triangle, measured back from corner (1, 1). On the diagonal both formulas agree: at
    // (0.5, 0.5) each gives the mean of h(0, 1) and h(1, 0), so the surface has no step.
    return h(1, 1) + (h(1, 1) - h(1, 0)) * (fx - 1) + (h(1, 1) - h(0, 1)) * (fz - 1);
}

float TerrainCollider::WeightAt(const Vec3& worldPosition, int layer) const {
    const TerrainData* d = data.get();
    // No data, a layer out of range or an alphamap of the wrong length gives weight 0 and keeps
    // the lookup below within the array.
    if (!d || layer < 0 || layer >= d->layers || d->alphaRows < 1 || d->alphaColumns < 1 ||
        d->alphamap.size() != static_cast<size_t>(d->alphaRows) * d->alphaColumns * d->layers)
        return 0;
    // Subtracts the position only, matching the collision shape, which ignores the object's
    // rotation and scale.
    Vec3 local = worldPosition - transform().position();
    // Rows run along z and columns along x, hence u from z and v from x. Positions outside are
    // clamped to the border.
    float u = math::Clamp01(local.z / d->size.z), v = math::Clamp01(local.x / d->size.x);
    // Takes the sample at or below the position without blending: with 5 rows, u = 0.6 gives 2.4
    // and so row 2. The last row is reached only at u = 1.
    int row = static_cast<int>(std::floor(u * (d->alphaRows - 1)));
    int column = static_cast<int>(std::floor(v * (d->alphaColumns - 1)));
    return d->Alpha(row, column, layer);
}

}  // namespace eng
