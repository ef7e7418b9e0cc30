#pragma once
// Transform: an object's place in the tree (parent, ordered children) and its local position, rotation and scale.
// World values are computed from the parents when first asked and kept until this transform or an ancestor changes
// (moves, turns, scales or is put elsewhere in the tree). Rotations follow the engine's convention: +Z forward, +Y up,
// Euler angles in degrees applied Z, then X, then Y.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"

namespace fen {

class GameObject;

class Transform : public Object {
  public:
    GameObject& GetGameObject() const { return *m_object; }

    // Tree.
    Transform* Parent() const { return m_parent; }
    // Moves under parent (null: to the top level of its scene), last among the new siblings. With
    // worldPositionStays the world position, rotation and scale are kept, otherwise the local values.
    // Refused (logged) when parent is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return m_childCount; }
    // The index-th child in order; null when out of range.
    Transform* GetChild(std::size_t index) const;
    // The descendant at a relative path of exact names ("ROOT/LBTitle"), inactive ones included; the first child
    // of each name is taken; null when some step is missing. An empty path gives this transform.
    Transform* Find(std::string_view path) const;
    // The topmost ancestor (this transform when it has no parent).
    Transform& Root();
    // The ancestor levels steps up (0: this one); null when the tree is not that deep.
    Transform* Ancestor(int levels);
    // True when this is ancestor or below it.
    bool IsChildOf(const Transform& ancestor) const;

    // Local values (relative to the parent).
    glm::vec3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(glm::vec3 position) {
        if (!SameBits(m_localPosition, position)) {
            m_localPosition = position;
            NoteLocalChange();
            MarkWorldStale(MoveStale());
        }
        NoteTopLevelMove();
    }
    glm::quat LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(glm::quat rotation);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    // SetLocalEulerAngles(degrees) given Math::Euler(degrees) worked out already (kept as it is, not normalised), for
    // a caller that turns several transforms by the same angles.
    void SetLocalRotationFromEuler(glm::quat rotation) { SetLocalRotationExact(rotation); }
    glm::vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(glm::vec3 scale) {
        if (!SameBits(m_localScale, scale)) {
            m_localScale = scale;
            NoteLocalChange();
            MarkWorldStale(kStaleMatrix | kStaleScale | kStaleLayout);
        }
    }

    // A transform whose local values one owner sets (an animator posing its bones) names it here (null: nobody's).
    // A change of those values by anyone else, a move of the transform in the tree or a new owner taking it counts
    // in ForeignChangeCount: while that count stays, every owned transform still holds what its owner left there.
    void SetLocalOwner(const void* owner) {
        if (m_localOwner != owner && m_localOwner != nullptr) {
            ++s_uForeignChanges;
        }
        m_localOwner = owner;
    }
    static std::uint64_t ForeignChangeCount() { return s_uForeignChanges; }
    // While it lives, the owner sets the values: its own changes do not count.
    class OwnerWrites {
      public:
        explicit OwnerWrites(const void* owner) : m_outer(s_pOwnerWriting) { s_pOwnerWriting = owner; }
        ~OwnerWrites() { s_pOwnerWriting = m_outer; }
        OwnerWrites(const OwnerWrites&) = delete;
        OwnerWrites& operator=(const OwnerWrites&) = delete;

      private:
        const void* m_outer;
    };

    // World values.
    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    // World scale, ignoring any shear the parents' rotations and scales make.
    glm::vec3 LossyScale() const;
    // World +Z of this transform (unit length).
    glm::vec3 Forward() const;
    glm::mat4 LocalToWorldMatrix() const;

    // Position writes to top-level transforms and moves in the tree so far in this process: a cache of where
    // top-level objects stand is still good while the count is unchanged.
    static std::uint64_t TopLevelMoveCount() { return s_uTopLevelMoves; }
    // Moves in the tree so far in this process: a cache of what lies above objects is still good while the count
    // is unchanged.
    static std::uint64_t ReparentCount() { return s_uReparents; }
    // Objects below this one removed so far while it lived, and living ones moved out from below it (each counts
    // once on every transform above the place it left): what was found below is all still there while both stay
    // unchanged.
    std::uint32_t RemovalsBelow() const { return m_removalsBelow; }
    std::uint32_t MovesOutBelow() const { return m_movesOutBelow; }
    // The cache line with RemovalsBelow, for a pass that prefetches.
    const void* RemovalsLine() const { return &m_removalsBelow; }
    // Changes so far to what places this transform in the world (its own values, a parent's, its place in the
    // tree): a value kept from the world values is still exact while the count is unchanged.
    std::uint32_t WorldChangeCount() const { return m_worldChanges; }

    // How far this transform's space can reach from its root's position whatever the rotations along the way: its
    // origin lies within `origin` of it, and a point d from the origin in its own space (before its scale) within
    // origin + scale * d. Rounding aside: a caller keeps a margin.
    struct Reach {
        const Transform* root;
        float origin;
        float scale;
    };
    Reach ReachFromRoot() const;
    // Changes so far to what Reach depends on (a position below the root, a scale, a move in the tree, here or
    // above): a reach worked out is still good while the count is unchanged. Turns do not count.
    std::uint32_t LayoutChangeCount() const { return m_layoutChanges; }
    // The cache line with the change count, the stale bits and the tree's links, for a pass that prefetches.
    const void* HotLine() const { return &m_childSlots; }
    // Asks ahead for the lines that working out this transform's world values reads of it.
    void PrefetchWorld() const {
        __builtin_prefetch(&m_childSlots);
        __builtin_prefetch(&m_localScale);
        __builtin_prefetch(&m_worldMatrix);
    }

    // Turns about its own axes by Euler degrees (local rotation times Euler(degrees)).
    void Rotate(glm::vec3 eulerDegrees);
    // Turns by degrees about an axis given in its own space.
    void Rotate(glm::vec3 axis, float degrees);

  private:
    friend class GameObject;
    friend class Engine;

    explicit Transform(GameObject& object, std::shared_ptr<ObjectLife> life);
    ~Transform() override;
    glm::mat4 LocalMatrix() const;
    // The world matrix kept on this transform, worked out first when stale.
    const glm::mat4& WorldMatrix() const;
    // Its inverse, kept the same way once asked for (children placed by world positions ask for it each time).
    const glm::mat4& WorldInverse() const;
    void DetachFromParent();
    // Cuts a dying object from its living parent, counted on every transform above it.
    void DetachDying();
    void Cut();
    // Counts a removal or a move out from below on every transform above this one's place.
    void CountAbove(std::uint32_t Transform::*count);
    // The children in order.
    std::span<Transform* const> Children() const { return {m_childSlots, m_childCount}; }
    void AddChild(Transform* child);
    void RemoveChild(const Transform* child);
    // Room for count children in all.
    void ReserveChildren(std::size_t count);
    // Sets the local rotation as given (already normalised).
    void SetLocalRotationExact(glm::quat rotation);
    // Which kept world values no longer hold: a move stales the matrices of the transform and its descendants, a
    // turn also their rotations, a scale also their scales, a move in the tree all three. A value stale on a
    // transform is stale on every descendant too, so marking stops at one that already has those bits. The layout
    // bit stands for a reach (ReachFromRoot) no longer known good: a move below the root, a scale or a move in the
    // tree sets it, and only working out a reach clears it, along the way up.
    static constexpr std::uint8_t kStaleMatrix = 1;
    static constexpr std::uint8_t kStaleRotation = 2;
    static constexpr std::uint8_t kStaleScale = 4;
    static constexpr std::uint8_t kStaleLayout = 8;
    // Goes with the matrix bit wherever that is marked; cleared only by working out the inverse.
    static constexpr std::uint8_t kStaleInverse = 16;
    static constexpr std::uint8_t kStaleAll =
        kStaleMatrix | kStaleRotation | kStaleScale | kStaleLayout | kStaleInverse;
    void MarkWorldStale(std::uint8_t stale) {
        // Counted before the stop below: a transform whose own matrix nobody read keeps its bit, yet changed.
        ++m_worldChanges;
        if ((stale & kStaleMatrix) != 0) {
            stale |= kStaleInverse;
        }
        if ((stale & kStaleLayout) != 0) {
            ++m_layoutChanges;
        }
        if ((m_stale & stale) != stale) {
            MarkSubtreeStale(stale);
        }
    }
    // What a change of the local position stales: a root's own position is no part of any reach.
    std::uint8_t MoveStale() const { return m_parent != nullptr ? kStaleMatrix | kStaleLayout : kStaleMatrix; }
    void MarkSubtreeStale(std::uint8_t stale);
    // A write of the very same value (bit for bit) leaves every kept world value exact.
    template <class V>
    static bool SameBits(const V& a, const V& b) {
        return std::memcmp(&a, &b, sizeof(V)) == 0;
    }
    void NoteLocalChange() const {
        if (m_localOwner != nullptr && m_localOwner != s_pOwnerWriting) {
            ++s_uForeignChanges;
        }
    }
    void NoteTopLevelMove() {
        if (m_parent == nullptr) {
            ++s_uTopLevelMoves;
        }
    }

    static inline std::uint64_t s_uTopLevelMoves = 0;
    static inline std::uint64_t s_uReparents = 0;
    static inline std::uint64_t s_uForeignChanges = 0;
    static inline const void* s_pOwnerWriting = nullptr;

    // Laid out by use, a cache line each: a turn of a bone and the stale marks it sends down the tree touch only
    // the second line of each transform they reach.
    GameObject* m_object;
    std::uint32_t m_layoutChanges = 0;
    std::uint32_t m_childRoom = kFewChildren;  // at least m_childCount
    std::uint32_t m_removalsBelow = 0;
    std::uint32_t m_movesOutBelow = 0;
    mutable std::unique_ptr<glm::mat4> m_worldInverse;  // made when first asked for

    // The children as a bare array and count rather than a vector, for the room it leaves on this line: the few
    // of most transforms on the next line (m_fewChildren), more in an array of their own.
    alignas(64) Transform** m_childSlots = m_fewChildren;
    std::uint32_t m_childCount = 0;
    std::uint32_t m_worldChanges = 0;
    Transform* m_parent = nullptr;
    const void* m_localOwner = nullptr;  // compared only, never followed: it may have gone
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localPosition{0.0f};
    mutable std::uint8_t m_stale = kStaleAll;

    // World values as last computed; each is good while its stale bit is clear.
    alignas(64) glm::vec3 m_localScale{1.0f};
    mutable glm::quat m_worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 m_worldScale{1.0f};
    // Where the children lie while there are few: a walk down the tree reads each transform's two lines, which
    // can be asked for at once, and not then an array elsewhere.
    static constexpr std::uint32_t kFewChildren = 3;
    Transform* m_fewChildren[kFewChildren];
    alignas(64) mutable glm::mat4 m_worldMatrix{1.0f};
};

}  // namespace fen
