#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "platform/core/GameObject.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The spans closing each layer's arrays: one group of four can start at the last span.
constexpr std::size_t kSpanPadding = 3;

// A float's bits turned so that unsigned order is the order of the values (-0 taken as 0).
std::uint32_t SortableBits(float value) {
    std::uint32_t bits;
    const float normal = value + 0.0f;
    std::memcpy(&bits, &normal, sizeof(bits));
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

}  // namespace

template <class Meet>
void PhysicsSystem::SweepOne(const Spans& to, std::size_t first, float high, float min1, float max1, float min2,
                             float max2, Meet&& meet) {
#if defined(__SSE2__)
    const __m128 reachTo = _mm_set1_ps(high);
    const __m128 low1 = _mm_set1_ps(min1);
    const __m128 high1 = _mm_set1_ps(max1);
    const __m128 low2 = _mm_set1_ps(min2);
    const __m128 high2 = _mm_set1_ps(max2);
    for (std::size_t j = first; j < to.count; j += 4) {
        const int within = _mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(&to.low[j]), reachTo));
        const __m128 across1 =
            _mm_and_ps(_mm_cmple_ps(low1, _mm_loadu_ps(&to.max1[j])), _mm_cmple_ps(_mm_loadu_ps(&to.min1[j]), high1));
        const __m128 across2 =
            _mm_and_ps(_mm_cmple_ps(low2, _mm_loadu_ps(&to.max2[j])), _mm_cmple_ps(_mm_loadu_ps(&to.min2[j]), high2));
        int hits = _mm_movemask_ps(_mm_and_ps(across1, across2)) & within;
        while (hits != 0) {
            const int lane = __builtin_ctz(static_cast<unsigned>(hits));
            hits &= hits - 1;
            meet(to.entry[j + static_cast<std::size_t>(lane)]);
        }
        if (within != 0xF) {
            return;
        }
    }
#else
    for (std::size_t j = first; j < to.count && to.low[j] <= high; ++j) {
        if ((min1 <= to.max1[j]) & (to.min1[j] <= max1) & (min2 <= to.max2[j]) & (to.min2[j] <= max2)) {
            meet(to.entry[j]);
        }
    }
#endif
}

PhysicsSystem& PhysicsSystem::Install(Engine& engine) {
    if (PhysicsSystem* existing = Find(engine)) {
        return *existing;
    }
    Resources::Install(engine);
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    return engine.AddModule(std::unique_ptr<PhysicsSystem>(new PhysicsSystem(engine)));
}

PhysicsSystem::PhysicsSystem(Engine& engine) : m_engine(engine) {
    m_physicsHook = m_engine.AddHook(HookPoint::Physics, [this] {
        StepBodies(static_cast<float>(kFixedStepTicks) / static_cast<float>(kTicksPerSecond));
    });
    m_triggersHook = m_engine.AddHook(HookPoint::Triggers, [this] { RunTriggerPass(); });
}

PhysicsSystem::~PhysicsSystem() {
    m_engine.RemoveHook(m_physicsHook);
    m_engine.RemoveHook(m_triggersHook);
    for (const Ref<BoxCollider>& ref : m_slotOwners) {
        if (BoxCollider* collider = ref.Get()) {
            collider->m_physics = nullptr;
        }
    }
}

PhysicsSystem* PhysicsSystem::Find(const Engine& engine) {
    return engine.FindModule<PhysicsSystem>();
}

// Keeps list in creation order (a component made inactive wakes later than ones made after it) and now and then
// forgets removed entries, so the list stays near the number alive.
template <class T>
void PhysicsSystem::TrackInOrder(std::vector<Ref<T>>& list, std::size_t& pruneAt, T& added) {
    auto at = list.end();
    while (at != list.begin()) {
        const T* before = std::prev(at)->Get();
        if (before != nullptr && before->GetInstanceID() < added.GetInstanceID()) {
            break;
        }
        --at;
    }
    list.emplace(at, &added);
    if (list.size() >= pruneAt) {
        std::erase_if(list, [](const Ref<T>& c) { return !c; });
        pruneAt = std::max<std::size_t>(64, list.size() * 2);
    }
}

void PhysicsSystem::Track(BoxCollider& collider) {
    TrackInOrder(m_colliders, m_pruneAt, collider);
    // The slots of colliders that have gone are given again, looked for now and then as the list is pruned.
    if (m_freeSlots.empty() && m_slots.size() >= m_slotPruneAt) {
        for (std::size_t s = m_slots.size(); s-- > 0;) {
            if (!m_slotOwners[s]) {
                m_freeSlots.push_back(static_cast<std::uint32_t>(s));
                m_slotBodies[s] = Ref<Rigidbody>();
            }
        }
        m_slotPruneAt = std::max<std::size_t>(64, (m_slots.size() - m_freeSlots.size()) * 2);
    }
    std::uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_slotOwners[slot] = Ref<BoxCollider>(collider);
    } else {
        slot = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
        m_slotTurns.emplace_back();
        m_slotChains.emplace_back();
        m_slotFrames.emplace_back();
        m_slotBounds.emplace_back();
        m_slotOwners.emplace_back(&collider);
        m_slotBodies.emplace_back();
    }
    Slot& hot = m_slots[slot];
    const std::uint32_t generation = hot.generation + 1;
    hot = Slot{};
    hot.collider = &collider;
    hot.object = &collider.GetGameObject();
    hot.trigger = collider.IsTrigger();
    hot.layer = hot.object->Layer();
    hot.generation = generation;
    collider.m_physics = this;
    collider.m_slot = slot;
    m_slotTurns[slot] = Turn{};
    m_slotChains[slot] = Chain{};
    m_slotTurns[slot].center = collider.m_center;
    m_slotTurns[slot].size = collider.m_size;
}

void PhysicsSystem::OnLayerChanged(GameObject& object) {
    for (const std::unique_ptr<Component>& component : object.Components()) {
        const auto* collider = dynamic_cast<const BoxCollider*>(component.get());
        if (collider != nullptr && collider->m_physics == this && m_slotOwners[collider->m_slot].Get() == collider) {
            m_slots[collider->m_slot].layer = object.Layer();
            const std::int64_t id = collider->GetInstanceID();
            const auto at = std::lower_bound(m_onHot.begin(), m_onHot.end(), id,
                                             [](const OnCollider& c, std::int64_t value) { return c.id < value; });
            if (at != m_onHot.end() && at->id == id) {
                at->layer = object.Layer();
            }
        }
    }
}

void PhysicsSystem::NoteTrigger(const BoxCollider& collider) {
    if (m_slotOwners[collider.m_slot].Get() == &collider) {
        m_slots[collider.m_slot].trigger = collider.IsTrigger();
    }
}

void PhysicsSystem::ForgetBox(const BoxCollider& collider) {
    if (m_slotOwners[collider.m_slot].Get() == &collider) {
        Slot& slot = m_slots[collider.m_slot];
        slot.boxKept = false;
        slot.reachKept = false;
        Turn& turn = m_slotTurns[collider.m_slot];
        turn.kept = false;
        turn.center = collider.m_center;
        turn.size = collider.m_size;
    }
}

template <class T>
void PhysicsSystem::SetOnInOrder(std::vector<Ref<T>>& list, std::vector<std::int64_t>& ids, T& item, bool on) {
    const std::int64_t id = item.GetInstanceID();
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    const bool listed = at != ids.end() && *at == id;
    const auto place = list.begin() + (at - ids.begin());
    if (on && !listed) {
        list.emplace(place, &item);
        ids.insert(at, id);
    } else if (!on && listed) {
        list.erase(place);
        ids.erase(at);
    }
}

void PhysicsSystem::SetOn(BoxCollider& collider, bool on) {
    const std::int64_t id = collider.GetInstanceID();
    const auto at = std::lower_bound(m_onHot.begin(), m_onHot.end(), id,
                                     [](const OnCollider& c, std::int64_t value) { return c.id < value; });
    const bool listed = at != m_onHot.end() && at->id == id;
    const auto place = m_on.begin() + (at - m_onHot.begin());
    if (m_slotOwners[collider.m_slot].Get() == &collider) {
        m_slots[collider.m_slot].on = on;
    }
    if (on && !listed) {
        m_on.emplace(place, &collider);
        m_onHot.insert(at, {id, collider.m_slot, m_slots[collider.m_slot].layer, &collider.GetTransform()});
    } else if (!on && listed) {
        m_on.erase(place);
        m_onHot.erase(at);
    }
}

void PhysicsSystem::SetOn(Rigidbody& body, bool on) {
    body.m_on = on;
    m_bodyStates[body.m_state].on = on;
    Stir(body);
}

void PhysicsSystem::NoteDetect(const Rigidbody& body) {
    m_bodyStates[body.m_state].detect = body.DetectCollisions();
}

void PhysicsSystem::Forget(const Rigidbody& body) {
    BodyState& state = m_bodyStates[body.m_state];
    if (!state.gone) {
        state.gone = true;
        m_freeBodyStates.push_back(body.m_state);
    }
}

void PhysicsSystem::SpendLater(Rigidbody& body) {
    m_spendLater.emplace_back(&body);
}

void PhysicsSystem::Stir(Rigidbody& body) {
    if (body.m_on && !body.m_stirred && body.Stirs()) {
        SetOnInOrder(m_stirred, m_stirredIds, body, true);
        body.m_stirred = true;
    }
}

void PhysicsSystem::Track(Rigidbody& body) {
    TrackInOrder(m_bodies, m_bodyPruneAt, body);
    if (m_freeBodyStates.empty()) {
        body.m_state = static_cast<std::uint32_t>(m_bodyStates.size());
        m_bodyStates.push_back({false, body.DetectCollisions(), false, 0});
    } else {
        body.m_state = m_freeBodyStates.back();
        m_freeBodyStates.pop_back();
        BodyState& state = m_bodyStates[body.m_state];
        state = {false, body.DetectCollisions(), false, state.generation + 1};
    }
    // The newest body comes last in creation order, so it is its object's first only when the object has none.
    if (m_bodyOfTracked == m_bodiesTracked) {
        m_bodyOf.emplace(&body.GetGameObject(), Ref<Rigidbody>(body));
        ++m_bodyOfTracked;
    }
    ++m_bodiesTracked;
    for (BoxCollider* collider : body.GetGameObject().GetComponentsInChildren<BoxCollider>()) {
        if (collider->m_physics == this) {
            m_slots[collider->m_slot].bodyStamp = 0;
        }
    }
}

void PhysicsSystem::StepBodies(float seconds) {
    // A body stirred by a move (none are today) waits for the next step. Only the bodies that are on can move; one
    // that is off only spends its force, and the pooled ones hold none. A body that rests after its step, or went
    // off, leaves the list until it is stirred again.
    const std::size_t count = m_stirred.size();
    bool settled = false;
    for (std::size_t i = 0; i < count && i < m_stirred.size(); ++i) {
        Rigidbody* body = m_stirred[i].Get();
        if (body == nullptr) {
            settled = true;
            continue;
        }
        if (body->m_on) {
            body->Step(seconds);
        }
        if (!body->m_on || !body->Stirs()) {
            body->m_stirred = false;
            settled = true;
        }
    }
    for (const Ref<Rigidbody>& ref : m_spendLater) {
        if (Rigidbody* body = ref.Get(); body != nullptr && !body->m_on) {
            body->m_force = glm::vec3(0.0f);
        }
    }
    m_spendLater.clear();
    if (settled) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_stirred.size(); ++i) {
            const Rigidbody* body = m_stirred[i].Get();
            if (body != nullptr && body->m_stirred) {
                m_stirred[kept] = m_stirred[i];
                m_stirredIds[kept] = m_stirredIds[i];
                ++kept;
            }
        }
        m_stirred.resize(kept);
        m_stirredIds.resize(kept);
    }
}

void PhysicsSystem::RunTriggerPass() {
    Gather();
    FindPairs();
    Deliver();
}

void PhysicsSystem::Gather() {
    if (m_bodyStamp == 0 || Transform::ReparentCount() != m_reparents) {
        m_reparents = Transform::ReparentCount();
        ++m_bodyStamp;
    }
    // First which colliders take part and on which layers, from the list of those on alone.
    constexpr std::size_t kAhead = 8;
    std::uint32_t present = 0;
    m_candidates.clear();
    for (const OnCollider& on : m_onHot) {
        if (m_matrix.Mask(on.layer) == 0) {
            continue;
        }
        m_candidates.push_back({on.slot, on.layer, on.transform});
        present |= 1u << on.layer;
    }
    // Then the boxes, only of the colliders on a layer that meets one present: before the foes land, or once the
    // last has fallen, a side's units and weapons have nothing they could meet.
    std::uint32_t wanted = 0;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if ((m_matrix.Mask(layer) & present) != 0) {
            wanted |= 1u << layer;
        }
    }
    // The entries of the last pass are written over: most hold the same collider and body again, and a handle
    // kept is cheaper than one made anew.
    std::size_t count = 0;
    m_shapes.clear();
    m_entries.clear();
    const std::size_t candidates = m_candidates.size();
    for (std::size_t c = 0; c < candidates; ++c) {
        if (c + kAhead < candidates) {
            // The slot and its chain, read below when the candidate is kAhead / 2 ahead.
            const Candidate& ahead = m_candidates[c + kAhead];
            if (((wanted >> ahead.layer) & 1u) != 0) {
                __builtin_prefetch(&m_slots[ahead.slot]);
                __builtin_prefetch(&m_slotChains[ahead.slot]);
            }
        }
        if (c + kAhead / 2 < candidates) {
            // The transform's first line, with its layout count, and the one with its change count; and the lines
            // of the chain above a box that moved last time.
            const Candidate& ahead = m_candidates[c + kAhead / 2];
            if (((wanted >> ahead.layer) & 1u) != 0) {
                __builtin_prefetch(ahead.transform);
                __builtin_prefetch(ahead.transform->HotLine());
                const Chain& chain = m_slotChains[ahead.slot];
                if (chain.moved && chain.stamp == m_bodyStamp) {
                    for (std::uint32_t k = 0; k < chain.length; ++k) {
                        chain.transforms[k]->PrefetchWorld();
                    }
                }
            }
        }
        const Candidate& candidate = m_candidates[c];
        if (((wanted >> candidate.layer) & 1u) == 0) {
            continue;
        }
        const std::uint32_t s = candidate.slot;
        Slot& slot = m_slots[s];
        BoxCollider* collider = slot.collider;
        const int layer = candidate.layer;
        // The body's own memory is not read: its state is kept here as it changes.
        const BodyState* state = slot.hasBody ? &m_bodyStates[slot.bodyState] : nullptr;
        if (slot.bodyStamp != m_bodyStamp ||
            (state != nullptr && (state->gone || state->generation != slot.bodyGeneration))) {
            Rigidbody* found = FindBody(*collider);
            m_slotBodies[s] = Ref<Rigidbody>(found);
            slot.body = found;
            slot.hasBody = found != nullptr;
            state = found != nullptr ? &m_bodyStates[found->m_state] : nullptr;
            slot.bodyState = found != nullptr ? found->m_state : 0;
            slot.bodyGeneration = state != nullptr ? state->generation : 0;
            slot.bodyStamp = m_bodyStamp;
        }
        // A disabled body counts as none.
        const Rigidbody* body = state != nullptr && state->on ? slot.body : nullptr;
        if (body != nullptr && !state->detect) {
            continue;
        }
        BoxBounds bounds;
        const BoxFrame* frame = nullptr;
        const bool nearLast = count < m_near.size() && m_near[count] != 0;
        if (nearLast || FrameCurrent(slot) || !OuterBounds(s, bounds)) {
            frame = KeptFrame(s, bounds);
            if (frame == nullptr) {
                continue;
            }
        } else {
            // Far from all it could meet, it is likely to stay so: its chain is not asked for ahead.
            m_slotChains[s].moved = false;
        }
        m_entries.push_back({s, slot.generation, body != nullptr});
        ++count;
        const glm::vec3 center = frame != nullptr ? frame->center : 0.5f * (bounds.min + bounds.max);
        // Written in place: a shape put together first and copied in reads back what it just wrote.
        Shape& shape = m_shapes.emplace_back();
        shape.frame = frame;
        shape.bounds = bounds;
        shape.center = center;
        shape.bodyAddress = body;
        shape.layer = layer;
        shape.trigger = slot.trigger;
        shape.gone = false;
        shape.near = false;
        shape.slot = s;
    }
    m_near.resize(count);
}

const BoxFrame* PhysicsSystem::KeptFrame(std::uint32_t s, BoxBounds& bounds) {
    Slot& slot = m_slots[s];
    const Transform& t = slot.object->GetTransform();
    const std::uint32_t changes = t.WorldChangeCount();
    if (!slot.boxKept || slot.keptChanges != changes) {
        // WorldBox's numbers, from the same operations: centre = position + rotation * (scale * centre), the frame
        // and bounds as FrameOf and BoundsOf make them.
        Turn& kept = m_slotTurns[s];
        BoxFrame& frame = m_slotFrames[s];
        const glm::vec3 scale = t.LossyScale();
        const glm::quat rotation = t.Rotation();
        if (!kept.kept || std::memcmp(&rotation, &kept.rotation, sizeof(rotation)) != 0 ||
            std::memcmp(&scale, &kept.scale, sizeof(scale)) != 0) {
            kept.rotation = rotation;
            kept.scale = scale;
            kept.offset = rotation * (scale * kept.center);
            const OrientedBox turn{glm::vec3(0.0f), rotation, glm::abs(scale * kept.size) * 0.5f};
            kept.finite = IsFinite(turn);
            if (kept.finite) {
                frame.axes = FrameOf(turn).axes;
                frame.halfExtents = turn.halfExtents;
                kept.reach = ReachOf(frame);
            }
            kept.kept = true;
        }
        const glm::vec3 center = t.Position() + kept.offset;
        slot.finite = kept.finite && IsFinite(center);
        if (slot.finite) {
            frame.center = center;
            m_slotBounds[s] = {center - kept.reach, center + kept.reach};
        }
        slot.keptChanges = changes;
        slot.boxKept = true;
        // The chain's lines are at hand now that its world values were read.
        Chain& chain = m_slotChains[s];
        chain.moved = true;
        if (chain.stamp != m_bodyStamp) {
            chain.stamp = m_bodyStamp;
            chain.length = 0;
            for (const Transform* at = &t; at != nullptr && chain.length < kChainLength; at = at->Parent()) {
                chain.transforms[chain.length++] = at;
            }
        }
    } else {
        m_slotChains[s].moved = false;
    }
    bounds = m_slotBounds[s];
    return slot.finite ? &m_slotFrames[s] : nullptr;
}

bool PhysicsSystem::OuterBounds(std::uint32_t s, BoxBounds& bounds) {
    Slot& slot = m_slots[s];
    const Transform& t = slot.object->GetTransform();
    if (t.Parent() == nullptr) {
        return false;
    }
    if (!slot.reachKept || slot.reachLayout != t.LayoutChangeCount()) {
        const Turn& c = m_slotTurns[s];
        const Transform::Reach reach = t.ReachFromRoot();
        // The box's centre lies within |scale * centre| of the origin and its bounds reach no further than the sum
        // of its half sizes from the centre (see ReachOf).
        const glm::vec3 size = glm::abs(c.size);
        slot.reach = reach.origin + reach.scale * (glm::length(c.center) + 0.5f * (size.x + size.y + size.z));
        slot.reachRoot = reach.root;
        slot.reachLayout = t.LayoutChangeCount();
        slot.reachKept = true;
    }
    const glm::vec3 at = slot.reachRoot->LocalPosition();
    if (!std::isfinite(slot.reach) || !IsFinite(at)) {
        return false;
    }
    // Wide enough for the rounding of the exact box, which grows with the distance from the world's origin.
    const float far = std::max({std::abs(at.x), std::abs(at.y), std::abs(at.z)});
    const float reach = slot.reach + 1e-4f * (slot.reach + far) + 1e-4f;
    bounds = {at - glm::vec3(reach), at + glm::vec3(reach)};
    return true;
}

Rigidbody* PhysicsSystem::FindBody(const BoxCollider& collider) {
    // Each object's first body (the bodies are in creation order, as an object's components are): a collider's
    // body is then found by walking up its objects alone instead of casting every component of each. Every body
    // on an active object has woken, so none that can matter is missing: an object with a body alive has its key in
    // the map. A body that wakes joins the map; a walk that meets a body that has gone (its object may have gone
    // too, and another been made where it was) looks again for that object's first body alone, not each time some
    // object goes: shots and effects come and go every frame. The map is made afresh when it has gathered many
    // more keys than there are bodies.
    if (m_bodyOfTracked != m_bodiesTracked || m_bodyOf.size() > 2 * m_bodies.size() + 64) {
        m_bodyOfTracked = m_bodiesTracked;
        m_bodyOf.clear();
        for (const Ref<Rigidbody>& ref : m_bodies) {
            if (Rigidbody* body = ref.Get()) {
                m_bodyOf.emplace(&body->GetGameObject(), ref);
            }
        }
    }
    if (m_bodyOf.empty()) {
        return nullptr;
    }
    for (const Transform* t = &collider.GetTransform(); t != nullptr; t = t->Parent()) {
        const GameObject* object = &t->GetGameObject();
        auto found = m_bodyOf.find(object);
        if (found == m_bodyOf.end()) {
            continue;
        }
        if (Rigidbody* body = found->second.Get()) {
            return body;
        }
        Rigidbody* first = nullptr;
        for (const Ref<Rigidbody>& ref : m_bodies) {
            Rigidbody* body = ref.Get();
            if (body != nullptr && &body->GetGameObject() == object) {
                first = body;
                break;
            }
        }
        if (first != nullptr) {
            found->second = Ref<Rigidbody>(first);
            return first;
        }
        m_bodyOf.erase(found);
    }
    return nullptr;
}

void PhysicsSystem::SortNearlySorted(std::vector<std::uint64_t>& keys, std::size_t ordered) {
    // Insertion while it moves few; a field that changed much is sorted outright.
    const std::size_t budget = 4 * ordered + 64;
    std::size_t moves = 0;
    for (std::size_t k = 1; k < ordered; ++k) {
        const std::uint64_t key = keys[k];
        std::size_t at = k;
        for (; at > 0 && keys[at - 1] > key; --at) {
            keys[at] = keys[at - 1];
        }
        keys[at] = key;
        moves += k - at;
        if (moves > budget) {
            std::sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(ordered));
            break;
        }
    }
    if (ordered == keys.size()) {
        return;
    }
    std::sort(keys.begin() + static_cast<std::ptrdiff_t>(ordered), keys.end());
    if (ordered == 0) {
        return;
    }
    m_mergedKeys.resize(keys.size());
    std::merge(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(ordered),
               keys.begin() + static_cast<std::ptrdiff_t>(ordered), keys.end(), m_mergedKeys.begin());
    keys.swap(m_mergedKeys);
}

int PhysicsSystem::ChooseAxis() {
    const std::size_t n = m_shapes.size();
    const std::size_t samples = std::min<std::size_t>(n, 64);
    auto spread = [&](int axis) {
        m_centres.resize(samples);
        for (std::size_t k = 0; k < samples; ++k) {
            m_centres[k] = m_shapes[k * n / samples].center[axis];
        }
        const auto low = m_centres.begin() + static_cast<std::ptrdiff_t>(samples / 4);
        const auto high = m_centres.begin() + static_cast<std::ptrdiff_t>(samples - 1 - samples / 4);
        std::nth_element(m_centres.begin(), low, m_centres.end());
        const float lowValue = *low;
        std::nth_element(m_centres.begin(), high, m_centres.end());
        return *high - lowValue;
    };
    const float spreadX = spread(0);
    const float spreadZ = spread(2);
    return spreadX > 0.0f || spreadZ > 0.0f ? (spreadX >= spreadZ ? 0 : 2) : 1;
}

void PhysicsSystem::FindPairs() {
    m_pairs.clear();
    m_boxTests = 0;
    const std::size_t n = m_shapes.size();
    if (n < 2) {
        return;
    }
    // Sweep across the ground, along the horizontal axis the boxes spread wider over: only boxes whose spans on it
    // overlap are looked at. Upwards, a battle's units all overlap each other (and a few high shots made that axis
    // look widest), so it is taken only when nothing spreads out horizontally. The spread is the middle half of the
    // centres, so a few boxes far off do not decide it; an even sample of the boxes tells it well enough. The axis
    // only decides how many boxes are looked at: every pair that overlaps overlaps on each axis, and the bounds are
    // tested on all three below, so the pairs found and the box tests are the same on any axis. A battle's field
    // changes little from one step to the next: the axis is chosen again every few passes.
    if (m_axisPasses == 0) {
        m_axis = ChooseAxis();
    }
    m_axisPasses = (m_axisPasses + 1) % kAxisPasses;
    const int axis = m_axis;
    // Each layer's boxes in sweep order; only layers that meet are swept against each other, so the units of
    // one side, which never meet one another, are not walked past for every box. The order is the low end along
    // the axis, then the entry: each box's key holds both, so sorting the keys sorts the boxes.
    for (std::vector<std::uint64_t>& keys : m_layerKeys) {
        keys.clear();
    }
    const int axis1 = axis == 0 ? 1 : 0;
    const int axis2 = axis == 2 ? 1 : 2;
    auto keyOf = [&](std::size_t i) {
        return static_cast<std::uint64_t>(SortableBits(m_shapes[i].bounds.min[axis])) << 32 | i;
    };
    // The boxes barely move between steps: each layer's keys are put down in the last pass's order of their
    // colliders, which is nearly sorted already, and the boxes that were not there then are sorted apart and
    // merged in. The sort of nearly sorted keys moves few, and the keys are the same, so the order is the same.
    ++m_orderPass;
    const bool bReuse = axis == m_orderAxis;
    m_orderAxis = axis;
    if (m_entryOfSlot.size() < m_slots.size()) {
        m_entryOfSlot.resize(m_slots.size(), 0);
    }
    for (std::size_t i = 0; i < n; ++i) {
        m_entryOfSlot[m_shapes[i].slot] = static_cast<std::uint64_t>(m_orderPass) << 32 | i;
    }
    m_keyed.assign(n, 0);
    std::array<std::size_t, kLayerCount> ordered{};
    for (int layer = 0; layer < kLayerCount && bReuse; ++layer) {
        std::vector<std::uint64_t>& keys = m_layerKeys[static_cast<std::size_t>(layer)];
        for (const std::uint32_t slot : m_layerSlots[static_cast<std::size_t>(layer)]) {
            const std::uint64_t at = slot < m_entryOfSlot.size() ? m_entryOfSlot[slot] : 0;
            const auto i = static_cast<std::size_t>(at & 0xFFFFFFFFu);
            if ((at >> 32) == m_orderPass && i < n && m_shapes[i].layer == layer && m_keyed[i] == 0) {
                m_keyed[i] = 1;
                keys.push_back(keyOf(i));
            }
        }
        ordered[static_cast<std::size_t>(layer)] = keys.size();
    }
    std::uint32_t present = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Shape& shape = m_shapes[i];
        if (m_keyed[i] == 0) {
            m_layerKeys[static_cast<std::size_t>(shape.layer)].push_back(keyOf(i));
        }
        present |= 1u << shape.layer;
    }
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (((present >> layer) & 1u) == 0) {
            m_layerSlots[static_cast<std::size_t>(layer)].clear();
            continue;
        }
        std::vector<std::uint64_t>& keys = m_layerKeys[static_cast<std::size_t>(layer)];
        SortNearlySorted(keys, ordered[static_cast<std::size_t>(layer)]);
        Spans& spans = m_layerOrder[static_cast<std::size_t>(layer)];
        const std::size_t count = keys.size();
        spans.count = count;
        for (std::vector<float>* column :
             {&spans.low, &spans.high, &spans.min1, &spans.max1, &spans.min2, &spans.max2}) {
            column->resize(count + kSpanPadding);
        }
        spans.entry.resize(count + kSpanPadding);
        for (std::size_t k = 0; k < count; ++k) {
            const auto entry = static_cast<std::uint32_t>(keys[k] & 0xFFFFFFFFu);
            const BoxBounds& b = m_shapes[entry].bounds;
            spans.low[k] = b.min[axis];
            spans.high[k] = b.max[axis];
            spans.min1[k] = b.min[axis1];
            spans.max1[k] = b.max[axis1];
            spans.min2[k] = b.min[axis2];
            spans.max2[k] = b.max[axis2];
            spans.entry[k] = entry;
        }
        std::vector<std::uint32_t>& slots = m_layerSlots[static_cast<std::size_t>(layer)];
        slots.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            slots[k] = m_shapes[spans.entry[k]].slot;
        }
        // Past the end: out of reach of every box, and meeting none.
        for (std::size_t k = count; k < count + kSpanPadding; ++k) {
            spans.low[k] = std::numeric_limits<float>::infinity();
            spans.high[k] = -std::numeric_limits<float>::infinity();
            spans.min1[k] = std::numeric_limits<float>::infinity();
            spans.max1[k] = -std::numeric_limits<float>::infinity();
            spans.min2[k] = std::numeric_limits<float>::infinity();
            spans.max2[k] = -std::numeric_limits<float>::infinity();
            spans.entry[k] = 0;
        }
    }
    auto consider = [&](std::uint32_t ia, std::uint32_t ib) {
        const Shape& a = m_shapes[ia];
        const Shape& b = m_shapes[ib];
        if (!BoundsOverlap(a.bounds, b.bounds) || !(a.trigger || b.trigger) ||
            (a.bodyAddress == nullptr && b.bodyAddress == nullptr) || a.bodyAddress == b.bodyAddress) {
            return;
        }
        m_shapes[ia].near = true;
        m_shapes[ib].near = true;
        // Outer bounds that meet: the exact ones decide, as if they had been there from the start.
        if (a.frame == nullptr || b.frame == nullptr) {
            if (!Exact(ia) || !Exact(ib) || !BoundsOverlap(a.bounds, b.bounds)) {
                return;
            }
        }
        ++m_boxTests;
        if (!FramesOverlap(*a.frame, *b.frame)) {
            return;
        }
        // Entries are in creation order: of two on one layer, the lower index was made first.
        bool aSenses;
        if (a.trigger != b.trigger) {
            aSenses = a.trigger;
        } else if (a.layer != b.layer) {
            aSenses = a.layer > b.layer;
        } else {
            aSenses = ia < ib;
        }
        const std::uint64_t sensor = aSenses ? ia : ib;
        const std::uint64_t target = aSenses ? ib : ia;
        m_pairs.push_back(sensor << 32 | target);
    };
    // Every box of `from` against the boxes of `to` that come after it in sweep order and start within its reach.
    // Those already overlap `from`'s box along the sweep axis; most are parted along another, told by the spans
    // alone, four at a time.
    auto sweep = [&](const Spans& from, const Spans& to) {
        std::size_t first = 0;
        for (std::size_t i = 0; i < from.count; ++i) {
            const float low = from.low[i];
            const std::uint32_t entry = from.entry[i];
            while (first < to.count && (to.low[first] < low || (to.low[first] == low && to.entry[first] < entry))) {
                ++first;
            }
            SweepOne(to, first, from.high[i], from.min1[i], from.max1[i], from.min2[i], from.max2[i],
                     [&](std::uint32_t other) {
                         if (other != entry) {
                             consider(entry, other);
                         }
                     });
        }
    };
    for (int la = 0; la < kLayerCount; ++la) {
        if (((present >> la) & 1u) == 0) {
            continue;
        }
        const std::uint32_t meets = m_matrix.Mask(la) & present;
        for (int lb = la; lb < kLayerCount; ++lb) {
            if (((meets >> lb) & 1u) == 0) {
                continue;
            }
            const Spans& a = m_layerOrder[static_cast<std::size_t>(la)];
            const Spans& b = m_layerOrder[static_cast<std::size_t>(lb)];
            sweep(a, b);
            if (la != lb) {
                sweep(b, a);
            }
        }
    }
    // In order of the sensor, then the target. A sensor meets few targets: each sensor's pairs are placed by a
    // count of the pairs of the sensors before it, then only each sensor's few are put in order.
    m_sensorStarts.assign(n + 1, 0);
    for (const std::uint64_t pair : m_pairs) {
        ++m_sensorStarts[static_cast<std::size_t>(pair >> 32) + 1];
    }
    for (std::size_t i = 1; i <= n; ++i) {
        m_sensorStarts[i] += m_sensorStarts[i - 1];
    }
    m_pairsBySensor.resize(m_pairs.size());
    for (const std::uint64_t pair : m_pairs) {
        m_pairsBySensor[m_sensorStarts[static_cast<std::size_t>(pair >> 32)]++] = pair;
    }
    for (std::size_t i = 1; i < m_pairsBySensor.size(); ++i) {
        const std::uint64_t pair = m_pairsBySensor[i];
        std::size_t at = i;
        for (; at > 0 && m_pairsBySensor[at - 1] > pair; --at) {
            m_pairsBySensor[at] = m_pairsBySensor[at - 1];
        }
        m_pairsBySensor[at] = pair;
    }
    m_pairs.swap(m_pairsBySensor);
    for (std::size_t i = 0; i < n; ++i) {
        m_near[i] = m_shapes[i].near ? 1 : 0;
    }
}

bool PhysicsSystem::Exact(std::size_t index) {
    Shape& shape = m_shapes[index];
    if (shape.frame == nullptr && !shape.gone) {
        shape.frame = KeptFrame(shape.slot, shape.bounds);
        shape.gone = shape.frame == nullptr;
    }
    return !shape.gone;
}

bool PhysicsSystem::StillMeets(const Entry& entry) const {
    // Switched off, deactivated or removed by a callback of the pass, it is no longer on.
    if (!m_slots[entry.slot].on) {
        return false;
    }
    // A body that went since counts as none. Its kept state tells, without reading the body or its handle.
    if (!entry.hasBody) {
        return true;
    }
    const Slot& slot = m_slots[entry.slot];
    const BodyState& state = m_bodyStates[slot.bodyState];
    return state.gone || state.generation != slot.bodyGeneration || state.detect;
}

void PhysicsSystem::Deliver() {
    for (const std::uint64_t pair : m_pairs) {
        const Entry& sensor = m_entries[static_cast<std::size_t>(pair >> 32)];
        const Entry& target = m_entries[static_cast<std::size_t>(pair & 0xFFFFFFFFu)];
        BoxCollider* sensorCollider = ColliderOf(sensor);
        BoxCollider* targetCollider = ColliderOf(target);
        if (sensorCollider == nullptr || targetCollider == nullptr || !StillMeets(sensor) || !StillMeets(target)) {
            continue;
        }
        m_engine.SendTrigger(TriggerPhase::Stay, sensorCollider->GetGameObject(), *targetCollider);
        // The sensor's side may have removed either collider at once.
        sensorCollider = ColliderOf(sensor);
        targetCollider = ColliderOf(target);
        if (sensorCollider == nullptr || targetCollider == nullptr) {
            continue;
        }
        m_engine.SendTrigger(TriggerPhase::Stay, targetCollider->GetGameObject(), *sensorCollider);
    }
}

std::optional<RaycastHit> PhysicsSystem::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                                 TriggerQuery triggers) const {
    if (!(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    std::optional<RaycastHit> nearest;
    for (const Ref<BoxCollider>& ref : m_colliders) {
        BoxCollider* collider = ref.Get();
        if (collider == nullptr || !collider->IsActiveAndEnabled()) {
            continue;
        }
        if (collider->IsTrigger() && triggers == TriggerQuery::Ignore) {
            continue;
        }
        const int layer = collider->GetGameObject().Layer();
        if (((layerMask >> layer) & 1u) == 0) {
            continue;
        }
        std::optional<BoxEntry> entry = IntersectRayBox(ray, collider->WorldBox());
        if (!entry || entry->distance > maxDistance || (nearest && entry->distance >= nearest->distance)) {
            continue;
        }
        nearest = RaycastHit{collider, ray.GetPoint(entry->distance), entry->distance, entry->normal};
    }
    return nearest;
}

std::optional<BoxEntry> IntersectRayBox(const Ray& ray, const OrientedBox& box) {
    const glm::vec4 q(box.rotation.x, box.rotation.y, box.rotation.z, box.rotation.w);
    if (!Finite(ray.origin) || !Finite(ray.direction) || !Finite(box.center) || !Finite(box.halfExtents) ||
        !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        glm::dot(ray.direction, ray.direction) == 0.0f) {
        return std::nullopt;
    }
    // In the box's own frame the box is axis-aligned about the origin; rotation keeps distances.
    const glm::quat toLocal = glm::inverse(glm::normalize(box.rotation));
    const glm::vec3 o = toLocal * (ray.origin - box.center);
    const glm::vec3 d = toLocal * ray.direction;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    glm::vec3 localNormal(0.0f);
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        if (std::abs(d[i]) < 1e-12f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o[i] < -h || o[i] > h) {
                return std::nullopt;
            }
            continue;
        }
        float near = (-h - o[i]) / d[i];
        float far = (h - o[i]) / d[i];
        if (near > far) {
            std::swap(near, far);
        }
        if (near > enter) {
            enter = near;
            localNormal = glm::vec3(0.0f);
            localNormal[i] = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        exit = std::min(exit, far);
        if (enter > exit) {
            return std::nullopt;
        }
    }
    if (enter < 0.0f || !std::isfinite(enter)) {
        return std::nullopt;  // behind the origin, or the origin is inside
    }
    return BoxEntry{enter, glm::normalize(box.rotation) * localNormal};
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                           TriggerQuery triggers) {
    Engine* engine = Engine::Current();
    PhysicsSystem* physics = engine != nullptr ? PhysicsSystem::Find(*engine) : nullptr;
    if (physics == nullptr) {
        return std::nullopt;
    }
    return physics->Raycast(ray, maxDistance, layerMask, triggers);
}

}  // namespace fen
