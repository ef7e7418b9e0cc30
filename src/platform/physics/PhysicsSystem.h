#pragma once
// PhysicsSystem: the physics module of one engine. Installing it registers the "BoxCollider" and "Rigidbody"
// components for templates and scenes and keeps every collider and body that woke, in creation order. Each fixed
// step it moves the bodies (HookPoint::Physics, see Rigidbody), then runs the trigger pass (HookPoint::Triggers).
//
// The trigger pass: every pair of enabled colliders on active objects where at least one is a trigger, at least one
// has a body (on its object or a parent; detection on) and the layer matrix lets the two layers meet, whose boxes
// overlap (touching counts, see BoxOverlap.h). Two colliders of one body never meet. Each pair has a sensor and a
// target: the sensor is the trigger; of two triggers, the one on the higher layer (the game's table numbers its
// weapon and projectile layers after the layers they strike), on one layer the one made first. OnTriggerStay goes
// to the sensor's object (with the target collider), then to the target's (with the sensor collider), pairs in the
// order of the sensor's creation, then the target's, so seeded battles repeat. Pairs are found before any callback
// runs; a pair whose collider was disabled, removed, silenced or whose object was deactivated by an earlier callback
// of the pass is skipped, and the target's half is skipped only when the sensor's removed a collider or deactivated
// the target's object.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxOverlap.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Ray.h"
#include "platform/physics/Rigidbody.h"

namespace fen {

// Whether a query takes trigger colliders into account.
enum class TriggerQuery : std::uint8_t { Ignore, Collide };

namespace LayerMasks {
inline constexpr std::uint32_t kAll = 0xFFFFFFFFu;
// Every layer but "Ignore Raycast" (2).
inline constexpr std::uint32_t kDefaultRaycast = ~(1u << 2);
}  // namespace LayerMasks

class PhysicsSystem : public EngineModule {
  public:
    // Installs resources when they are not yet, then the module (once; a second call gives the first).
    static PhysicsSystem& Install(Engine& engine);
    // The engine's physics module, or null.
    static PhysicsSystem* Find(const Engine& engine);

    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The nearest enabled collider on an active object whose layer is in layerMask that the ray enters within
    // maxDistance, triggers only when asked. A box the ray starts inside is not hit; among equally near boxes the
    // one made first wins. Nothing for a zero or non-finite ray, or a negative or NaN distance.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = LayerMasks::kDefaultRaycast,
                                      TriggerQuery triggers = TriggerQuery::Ignore) const;

    // The colliders that woke, in creation order; some may have gone since.
    const std::vector<Ref<BoxCollider>>& Colliders() const { return m_colliders; }

    // Which layers meet in the trigger pass (every layer every layer until set).
    const LayerMatrix& Matrix() const { return m_matrix; }
    void SetLayerMatrix(const LayerMatrix& matrix) { m_matrix = matrix; }
    bool LayersMeet(int a, int b) const { return m_matrix.Meets(a, b); }
    void SetLayersMeet(int a, int b, bool meet) { m_matrix.Set(a, b, meet); }

    // One fixed step's integration of every body by seconds (the Physics hook runs it).
    void StepBodies(float seconds);
    // One trigger pass (the Triggers hook runs it).
    void RunTriggerPass();
    // The pairs the last trigger pass found, and how many box tests it needed.
    std::size_t LastPairCount() const { return m_pairs.size(); }
    std::size_t LastBoxTests() const { return m_boxTests; }

  private:
    friend class BoxCollider;
    friend class Rigidbody;

    // One collider taking part in a pass: its slot, which collider held the slot then, and whether it had a body
    // (the slot's) that was enabled.
    struct Entry {
        std::uint32_t slot;
        std::uint32_t generation;
        bool hasBody;
    };
    // What the search for pairs reads of an entry, side by side with the others. A box that moved below its root
    // (a weapon in a hand the animation turned) comes first as its outer bounds alone, worked out exactly only when
    // those near a box it could meet: most of a battle's weapons are nowhere near a foe.
    struct Shape {
        const BoxFrame* frame;  // the slot's kept frame, good until the first callback; null: not worked out
        BoxBounds bounds;       // the exact bounds, or the outer ones while the frame is not worked out
        glm::vec3 center;
        const Rigidbody* bodyAddress;  // tells two colliders of one body apart from two of none
        int layer;
        bool trigger;
        bool gone;  // worked out and found not finite
        bool near;  // its bounds met those of a box it could meet
        std::uint32_t slot;
    };
    // What the trigger pass keeps of a collider that joined, in the slot it holds, side by side with the others':
    // a pass reads these for every collider, and the colliders themselves lie all over memory. A slot is given
    // again once its collider has gone; the pointers are followed only while it lives.
    struct Slot {
        BoxCollider* collider;
        const GameObject* object;
        // The body the pass last found (none: null), good while the pass's stamp is the same, no body woke on the
        // object or above and the body found is still there (its handle, beside); its state and that state's
        // generation when it was found.
        Rigidbody* body;
        std::uint32_t bodyState;
        std::uint32_t bodyGeneration;
        std::uint64_t bodyStamp;
        // The kept world box (frame and bounds, beside) is good while the transform's change count is keptChanges.
        std::uint32_t keptChanges;
        // The outer bounds' reach about the root, good while the transform's layout count is reachLayout.
        std::uint32_t reachLayout;
        const Transform* reachRoot;
        float reach;
        bool hasBody;
        bool trigger;
        bool boxKept;
        bool finite;  // the kept box is finite
        bool reachKept;
        // The object's layer, kept by the announcements of its changes.
        int layer;
        // Raised each time the slot is given to a collider: a pass's entry names the collider it was made for.
        std::uint32_t generation;
        // Listed among the colliders that are on.
        bool on;
    };
    // One layer's bounds as the sweep reads them, in sweep order, each figure in an array of its own so that a box
    // is tested against several at once: along the sweep axis, then along the other two, and the entry. A few
    // spans out of reach close each array, so a test may read past the last.
    struct Spans {
        std::vector<float> low;
        std::vector<float> high;
        std::vector<float> min1;
        std::vector<float> max1;
        std::vector<float> min2;
        std::vector<float> max2;
        std::vector<std::uint32_t> entry;
        std::size_t count = 0;
    };

    explicit PhysicsSystem(Engine& engine);
    void OnLayerChanged(GameObject& object) override;
    void Track(BoxCollider& collider);
    void Track(Rigidbody& body);
    // A tracked body's collision detection changed, or it is going (OnDestroy).
    void NoteDetect(const Rigidbody& body);
    void Forget(const Rigidbody& body);
    // A tracked collider is enabled on an active object now (OnEnable), or no longer (OnDisable, OnDestroy).
    void SetOn(BoxCollider& collider, bool on);
    void SetOn(Rigidbody& body, bool on);
    // A body that is off holds a force: the next step spends it, as it would walking every body.
    void SpendLater(Rigidbody& body);
    // A body that is on may have been given a speed or a force: the step walks it until it rests again.
    void Stir(Rigidbody& body);
    template <class T>
    static void SetOnInOrder(std::vector<Ref<T>>& list, std::vector<std::int64_t>& ids, T& item, bool on);
    template <class T>
    static void TrackInOrder(std::vector<Ref<T>>& list, std::size_t& pruneAt, T& added);
    // A collider's trigger switch, centre or size changed.
    void NoteTrigger(const BoxCollider& collider);
    void ForgetBox(const BoxCollider& collider);
    void Gather();
    // The collider's body: the first on its object, else on the nearest ancestor that has one; null when none.
    Rigidbody* FindBody(const BoxCollider& collider);
    void FindPairs();
    // The horizontal axis the shapes spread wider over (the middle half of an even sample of their centres), or
    // upwards when they spread over neither.
    int ChooseAxis();
    // Sorts keys whose first `ordered` are nearly in order already.
    void SortNearlySorted(std::vector<std::uint64_t>& keys, std::size_t ordered);
    // Calls meet(entry) for each span of `to` from `first` on, in order, that starts within `high` and overlaps the
    // two other ranges, up to the first that starts beyond `high` (the spans are in order of their start).
    template <class Meet>
    static void SweepOne(const Spans& to, std::size_t first, float high, float min1, float max1, float min2, float max2,
                         Meet&& meet);
    // The slot's world box's frame and bounds, kept while its transform reports no change since they were worked
    // out: the trigger pass asks every step, and a box often has not moved since the step before. Null when the
    // box is not finite. The same numbers as the collider's WorldBox, FrameOf and BoundsOf.
    const BoxFrame* KeptFrame(std::uint32_t slot, BoxBounds& bounds);
    // Whether KeptFrame would give what it kept without working anything out.
    bool FrameCurrent(const Slot& slot) const {
        return slot.boxKept && slot.keptChanges == slot.object->GetTransform().WorldChangeCount();
    }
    // A world-axis box around every place the slot's box can take while the tree above it keeps its positions and
    // scales, whatever its bones turn to: about its root's position, so worked out without the chain's rotations.
    // False when it has no parent, or the box is not finite.
    bool OuterBounds(std::uint32_t slot, BoxBounds& bounds);
    // Works out the exact frame of a shape that has only its outer bounds; false when it is not finite.
    bool Exact(std::size_t index);
    void Deliver();
    // The entry's collider while it lives and holds its slot, else null.
    BoxCollider* ColliderOf(const Entry& entry) const {
        return m_slots[entry.slot].generation == entry.generation ? m_slotOwners[entry.slot].Get() : nullptr;
    }
    bool StillMeets(const Entry& entry) const;

    Engine& m_engine;
    int m_physicsHook = 0;
    int m_triggersHook = 0;
    LayerMatrix m_matrix;
    std::vector<Ref<BoxCollider>> m_colliders;
    std::size_t m_pruneAt = 64;
    // The tracked colliders that are on (between their OnEnable and OnDisable), in creation order with their
    // instance ids: the trigger pass walks these, not the many waiting in pools. The engine tells a collider when
    // it is switched off, its object deactivated or removed (OnDisable), and one going leaves at the latest as it
    // goes (OnDestroy): the pass takes each listed one as enabled on an active object without asking.
    std::vector<Ref<BoxCollider>> m_on;
    // Beside each: its id, its slot, its object's layer and its transform, so that the pass's first walk reads
    // these alone, in order, and asks for the slot and the transform of a candidate ahead without waiting for either.
    struct OnCollider {
        std::int64_t id;
        std::uint32_t slot;
        int layer;
        const Transform* transform;
    };
    std::vector<OnCollider> m_onHot;
    // The colliders on in this pass that are enabled on an active object whose layer meets some layer.
    struct Candidate {
        std::uint32_t slot;
        int layer;
        const Transform* transform;
    };
    // Per slot: what the pass reads, the kept frames and bounds, the collider holding it and the body found.
    std::vector<Slot> m_slots;
    // What of a slot's kept box follows from the world rotation and scale alone (its axes and half extents, beside
    // in the frame, the centre's offset from the object and the bounds' reach), kept while those two are the same
    // bit for bit: a box carried along by a move of its parents changes only its centre. With the collider's own
    // centre and size, copied here as they change. Read only when the box moved.
    struct Turn {
        glm::quat rotation;
        glm::vec3 scale;
        glm::vec3 offset;
        glm::vec3 reach;
        glm::vec3 center;
        glm::vec3 size;
        bool finite;
        bool kept;
    };
    std::vector<Turn> m_slotTurns;
    // Per slot, its object's transform and those above it, nearest first, as the tree stood at `stamp` (the body
    // stamp, which changes with every move in the tree, so while it holds they all live), and whether its box was
    // worked out anew when last asked for: such a box is most likely moving again, and the pass asks ahead for
    // what working it out reads of the chain, which would otherwise come one level at a time.
    static constexpr std::size_t kChainLength = 8;
    struct Chain {
        std::array<const Transform*, kChainLength> transforms;
        std::uint32_t length;
        bool moved;
        std::uint64_t stamp;
    };
    std::vector<Chain> m_slotChains;
    std::vector<BoxFrame> m_slotFrames;
    std::vector<BoxBounds> m_slotBounds;
    std::vector<Ref<BoxCollider>> m_slotOwners;
    std::vector<Ref<Rigidbody>> m_slotBodies;
    std::vector<std::uint32_t> m_freeSlots;
    std::size_t m_slotPruneAt = 64;
    std::vector<Candidate> m_candidates;
    std::vector<Ref<Rigidbody>> m_bodies;
    std::size_t m_bodyPruneAt = 64;
    // The bodies the step walks, in creation order with their ids: those that were on and had a speed or a force
    // since their last step. A body at rest (or kinematic, which holds neither) does nothing in a step, and most
    // of a battle's bodies stand so: the units walk by their agents. And the bodies off that hold a force to spend.
    std::vector<Ref<Rigidbody>> m_stirred;
    std::vector<std::int64_t> m_stirredIds;
    std::vector<Ref<Rigidbody>> m_spendLater;
    // Kept between passes to spare the allocations. The entries come in creation order, so an entry's index orders
    // it as its collider's instance id would.
    std::vector<Entry> m_entries;
    std::vector<Shape> m_shapes;
    // Per entry, whether its shape came near another in the last pass: a weapon in the thick of a fight is worked
    // out exactly at once, as outer bounds would only add a sweep over wider boxes. Only a hint: an entry's place
    // may hold another collider by the next pass, which changes nothing but how soon its box is worked out.
    std::vector<std::uint8_t> m_near;
    std::unordered_map<const GameObject*, Ref<Rigidbody>> m_bodyOf;
    // What the trigger pass reads of each tracked body, kept by the body as it changes, in a place of its own (the
    // body's m_state): on (between its OnEnable and OnDisable: a body above a collider that is on is on exactly
    // when it is enabled), its collision detection, and whether it went. A place is given again once its body
    // went, with the next generation, so a collider that named the body that went finds its body again.
    struct BodyState {
        bool on;
        bool detect;
        bool gone;
        std::uint32_t generation;
    };
    std::vector<BodyState> m_bodyStates;
    std::vector<std::uint32_t> m_freeBodyStates;
    // A collider's body depends on the tree and on the bodies there are. A move in the tree drops every collider's
    // answer (the stamp changes); a body that wakes drops those of the colliders on its object and below; one that
    // goes drops the answers that named it.
    std::uint64_t m_reparents = 0;
    std::uint64_t m_bodyStamp = 0;  // slots start at 0, which no pass uses
    // The bodies tracked so far, and how many of them m_bodyOf holds.
    std::uint64_t m_bodiesTracked = 0;
    std::uint64_t m_bodyOfTracked = 0;
    std::vector<float> m_centres;
    // The sweep axis, and the passes since it was chosen (again at kAxisPasses).
    static constexpr int kAxisPasses = 8;
    int m_axis = 0;
    int m_axisPasses = 0;
    static constexpr int kLayerCount = Layers::kCount;
    // Per layer, its entries' sweep keys (the low end, then the entry) as they are sorted, and their spans.
    std::array<std::vector<std::uint64_t>, kLayerCount> m_layerKeys;
    std::array<Spans, kLayerCount> m_layerOrder;
    // Per layer, the slots of its boxes in the last pass's sweep order, and the axis of that order; per slot, the
    // pass (above) and the entry (below) it had in the pass that set it; per entry, whether its key is down.
    std::array<std::vector<std::uint32_t>, kLayerCount> m_layerSlots;
    int m_orderAxis = -1;
    std::uint32_t m_orderPass = 0;
    std::vector<std::uint64_t> m_entryOfSlot;
    std::vector<std::uint8_t> m_keyed;
    std::vector<std::uint64_t> m_mergedKeys;
    // Sensor index above, target index below: sorted, the order the pairs are delivered in.
    std::vector<std::uint64_t> m_pairs;
    // Kept between passes for putting the pairs in order.
    std::vector<std::uint32_t> m_sensorStarts;
    std::vector<std::uint64_t> m_pairsBySensor;
    std::size_t m_boxTests = 0;
};

// Where a ray enters a box: the distance along the ray and the entry face's world normal. Nothing when the ray
// misses, points away, starts inside, or the box is not finite.
struct BoxEntry {
    float distance;
    glm::vec3 normal;
};
std::optional<BoxEntry> IntersectRayBox(const Ray& ray, const OrientedBox& box);

// The same as the module's ray cast, on the current engine; nothing when it has no physics module.
class Physics {
  public:
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                             std::uint32_t layerMask = LayerMasks::kDefaultRaycast,
                                             TriggerQuery triggers = TriggerQuery::Ignore);
};

}  // namespace fen
