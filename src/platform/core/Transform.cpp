/*
 * Keeps a tree of local positions, rotations and scales and derives world values from it on
 * demand. Writes change a local value or a parent link, then mark the dependent world values stale
 * down the subtree; reads recompute through the parents and clear the bits they have brought up to
 * date. World-space setters convert through the parent and store local values. Counters raised by
 * the same writes let caches elsewhere notice a change. Even const reads write the kept values.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace fen {

Transform::Transform(GameObject& object, std::shared_ptr<ObjectLife> life)
    : Object(std::move(life)), m_object(&object) {}

Transform::~Transform() {
    // Only an array made by ReserveChildren is on the heap; the inline slots are part of this
    // object.
    if (m_childSlots != m_fewChildren) {
        delete[] m_childSlots;
    }
}

void Transform::CountAbove(std::uint32_t Transform::*count) {
    // Starts from the current parent, so it has to run before Cut clears that link. The member
    // pointer picks which of the two counts to raise.
    for (Transform* above = m_parent; above != nullptr; above = above->m_parent) {
        ++(above->*count);
    }
}

void Transform::DetachFromParent() {
    if (m_parent != nullptr) {
        CountAbove(&Transform::m_movesOutBelow);
        Cut();
    }
}

void Transform::DetachDying() {
    CountAbove(&Transform::m_removalsBelow);
    Cut();
}

void Transform::Cut() {
    if (m_parent != nullptr) {
        // Leaving a parent counts against the owner even though the local values stay the same.
        if (m_localOwner != nullptr) {
            ++s_uForeignChanges;
        }
        m_parent->RemoveChild(this);
        m_parent = nullptr;
        MarkWorldStale(kStaleAll);
        ++s_uTopLevelMoves;
        ++s_uReparents;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Asking for the present parent changes nothing, not even the order among siblings.
    if (parent == m_parent) {
        return;
    }
    // IsChildOf also holds for the transform itself, so this one test covers both cases. A cycle
    // would make the walks up through m_parent endless.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Platform(LogLevel::Error, "Cannot put " + m_object->Name() + " under itself or its own descendant " +
                                           parent->GetGameObject().Name());
        return;
    }
    // Only a move that keeps the world values needs them (a template's nodes are put in place without).
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // Read while the old parent is still linked, because these values depend on it.
    if (worldPositionStays) {
        position = Position();
        rotation = Rotation();
        scale = LossyScale();
    }
    DetachFromParent();
    // Cut has already counted once if there was an old parent, so one call can raise these counts
    // by two. They show that something moved, not how many moves there were.
    ++s_uTopLevelMoves;
    ++s_uReparents;
    if (m_localOwner != nullptr) {
        ++s_uForeignChanges;
    }
    m_parent = parent;
    if (parent != nullptr) {
        parent->AddChild(this);
    }
    // Needed although Cut marks too: a transform that had no parent skips Cut and would keep its
    // old world values.
    MarkWorldStale(kStaleAll);
    if (worldPositionStays) {
        SetPosition(position);
        SetRotation(rotation);
        // World scale is the componentwise product, so it is undone by division: a world scale of
        // 2 under a parent scale of 4 gives a local 0.5. A zero parent component cannot be divided
        // by, and that local component stays as it was.
        glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i) {
            if (parentScale[i] != 0.0f) {
                m_localScale[i] = scale[i] / parentScale[i];
            }
        }
        // The loop writes m_localScale directly, past SetLocalScale, so the owner check and the
        // stale marks are made here.
        NoteLocalChange();
        MarkWorldStale(kStaleMatrix | kStaleScale | kStaleLayout);
    }
    // Called last, once the links and local values are settled.
    m_object->GetEngine().ObjectReparented(*m_object);
}

Transform* Transform::GetChild(std::size_t index) const {
    return index < m_childCount ? m_childSlots[index] : nullptr;
}

void Transform::AddChild(Transform* child) {
    if (m_childCount == m_childRoom) {
        // Doubling keeps repeated adds cheap: the 3 inline slots grow to 6, then 12.
        ReserveChildren(std::max<std::size_t>(4, std::size_t{m_childRoom} * 2));
    }
    m_childSlots[m_childCount++] = child;
}

void Transform::RemoveChild(const Transform* child) {
    Transform** first = m_childSlots;
    // Closes the gap and keeps the others in order. A child that is not in the list leaves the
    // count unchanged.
    m_childCount = static_cast<std::uint32_t>(std::remove(first, first + m_childCount, child) - first);
}

void Transform::ReserveChildren(std::size_t count) {
    if (count <= m_childRoom) {
        return;
    }
    auto* slots = new Transform*[count];
    // Copied before the old array is freed. Room only grows, so after the first growth the inline
    // slots are not used again.
    std::copy_n(m_childSlots, m_childCount, slots);
    if (m_childSlots != m_fewChildren) {
        delete[] m_childSlots;
    }
    m_childSlots = slots;
    m_childRoom = static_cast<std::uint32_t>(count);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    std::size_t start = 0;
    // The start may equal the size after a trailing slash; substr then gives an empty part, which
    // is skipped, so "A/" finds the same transform as "A".
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!part.empty()) {
            const std::span<Transform* const> children = at->Children();
            // Takes the first match and does not back up: "A/B" fails when the first A has no B,
            // even if a later sibling A has one.
            auto it = std::find_if(children.begin(), children.end(),
                                   [&](const Transform* child) { return child->m_object->Name() == part; });
            if (it == children.end()) {
                return nullptr;
            }
            at = *it;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<Transform*>(at);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent != nullptr) {
        t = t->m_parent;
    }
    return *t;
}

Transform* Transform::Ancestor(int levels) {
    Transform* t = this;
    // The null test ends the walk early when levels exceeds the depth; zero or a negative count
    // returns this transform.
    for (int i = 0; i < levels && t != nullptr; ++i) {
        t = t->m_parent;
    }
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->m_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::MarkSubtreeStale(std::uint8_t stale) {
    // Set here before going down, so the bits a transform carries are passed on to its children in
    // the same call.
    m_stale |= stale;
    // Each child's lines are asked for before the first is marked: siblings lie apart in memory, each is touched
    // once whatever its bits, and one still clean is walked down from its next line, where its few children lie.
    const std::span<Transform* const> children = Children();
    for (const Transform* child : children) {
        __builtin_prefetch(child->HotLine(), 1);
        __builtin_prefetch(&child->m_localScale, 1);
    }
    for (Transform* child : children) {
        child->MarkWorldStale(stale);
    }
}

void Transform::SetLocalRotation(glm::quat rotation) {
    SetLocalRotationExact(glm::normalize(rotation));
}

void Transform::SetLocalRotationExact(glm::quat rotation) {
    if (!SameBits(m_localRotation, rotation)) {
        m_localRotation = rotation;
        NoteLocalChange();
        MarkWorldStale(kStaleMatrix | kStaleRotation);
    }
}

glm::vec3 Transform::LocalEulerAngles() const {
    return Math::EulerAngles(m_localRotation);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotationExact(Math::Euler(degrees));
}

glm::mat4 Transform::LocalMatrix() const {
    // Translation times rotation times scale, put together directly: the rotation's columns scaled, the position
    // last. The same numbers as multiplying the three matrices out, which only adds zeros.
    const glm::mat3 r = glm::mat3_cast(m_localRotation);
    return {glm::vec4(r[0] * m_localScale.x, 0.0f), glm::vec4(r[1] * m_localScale.y, 0.0f),
            glm::vec4(r[2] * m_localScale.z, 0.0f), glm::vec4(m_localPosition, 1.0f)};
}

const glm::mat4& Transform::WorldMatrix() const {
    // The parent is brought up to date first, so a clear matrix bit here means clear ones all the
    // way up. That is what allows marking to stop at a transform already stale.
    if ((m_stale & kStaleMatrix) != 0) {
        m_worldMatrix = m_parent != nullptr ? m_parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
        m_stale &= static_cast<std::uint8_t>(~kStaleMatrix);
    }
    return m_worldMatrix;
}

const glm::mat4& Transform::WorldInverse() const {
    // Ancestors may keep their own inverse bit set while this one is clear. WorldMatrix has
    // cleared their matrix bits, though, so the next change above still gets through to here.
    if ((m_stale & kStaleInverse) != 0 || !m_worldInverse) {
        if (!m_worldInverse) {
            m_worldInverse = std::make_unique<glm::mat4>();
        }
        *m_worldInverse = glm::inverse(WorldMatrix());
        m_stale &= static_cast<std::uint8_t>(~kStaleInverse);
    }
    return *m_worldInverse;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    return WorldMatrix();
}

glm::vec3 Transform::Position() const {
    // Uses only the parent's matrix; this transform's own matrix is not worked out and its stale
    // bit stays.
    if (m_parent == nullptr) {
        return m_localPosition;
    }
    return glm::vec3(m_parent->WorldMatrix() * glm::vec4(m_localPosition, 1.0f));
}

void Transform::SetPosition(glm::vec3 position) {
    // Brings the point into the parent's space: under an unturned, unscaled parent at x = 10,
    // world x = 12 becomes local x = 2.
    const glm::vec3 local =
        m_parent != nullptr ? glm::vec3(m_parent->WorldInverse() * glm::vec4(position, 1.0f)) : position;
    if (!SameBits(m_localPosition, local)) {
        m_localPosition = local;
        NoteLocalChange();
        MarkWorldStale(MoveStale());
    }
    // Counted even when the value was the same, as SetLocalPosition does.
    if (m_parent == nullptr) {
        ++s_uTopLevelMoves;
    }
}

glm::quat Transform::Rotation() const {
    if ((m_stale & kStaleRotation) != 0) {
        m_worldRotation =
            m_parent != nullptr ? glm::normalize(m_parent->Rotation() * m_localRotation) : m_localRotation;
        m_stale &= static_cast<std::uint8_t>(~kStaleRotation);
    }
    return m_worldRotation;
}

void Transform::SetRotation(glm::quat rotation) {
    glm::quat r = glm::normalize(rotation);
    // World rotation is parent times local, so the parent's inverse goes on the left to recover
    // the local one.
    SetLocalRotationExact(m_parent != nullptr ? glm::normalize(glm::inverse(m_parent->Rotation()) * r) : r);
}

glm::vec3 Transform::EulerAngles() const {
    return Math::EulerAngles(Rotation());
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(Math::Euler(degrees));
}

glm::vec3 Transform::LossyScale() const {
    if ((m_stale & kStaleScale) != 0) {
        m_worldScale = m_parent != nullptr ? m_parent->LossyScale() * m_localScale : m_localScale;
        m_stale &= static_cast<std::uint8_t>(~kStaleScale);
    }
    return m_worldScale;
}

namespace {

float LargestAbs(glm::vec3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

}  // namespace

Transform::Reach Transform::ReachFromRoot() const {
    // The world matrix's linear part stretches no vector by more than the product of each level's largest scale;
    // each level's position is carried by its parent's.
    m_stale &= static_cast<std::uint8_t>(~kStaleLayout);
    if (m_parent == nullptr) {
        return {this, 0.0f, LargestAbs(m_localScale)};
    }
    Reach above = m_parent->ReachFromRoot();
    // With a root scale of 2 and a child 5 away scaled by 3, the child's origin is at most 0 + 2 *
    // 5 = 10 off and its scale bound is 2 * 3 = 6.
    return {above.root, above.origin + above.scale * glm::length(m_localPosition),
            above.scale * LargestAbs(m_localScale)};
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

void Transform::Rotate(glm::vec3 eulerDegrees) {
    // Renormalised because repeated small turns would otherwise drift from unit length.
    SetLocalRotationExact(glm::normalize(m_localRotation * Math::Euler(eulerDegrees)));
}

void Transform::Rotate(glm::vec3 axis, float degrees) {
    SetLocalRotationExact(glm::normalize(m_localRotation * Math::AngleAxis(degrees, axis)));
}

}  // namespace fen
