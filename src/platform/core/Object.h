#pragma once
// Base of everything that lives in a scene: objects, transforms, components. Each carries an instance id and a
// life token that weak handles (Ref<T>) read.

#include <cstdint>
#include <memory>

namespace fen {

// Shared between an object and every handle to it; cleared when the object is removed from its scene.
struct ObjectLife {
    bool alive = true;
};

class Object {
  public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // A number unique among the objects made in this process.
    std::int64_t GetInstanceID() const { return m_instanceId; }
    // False once the object has been removed (end of the frame of its Destroy, or DestroyImmediate).
    bool IsAlive() const { return m_life->alive; }
    // Objects removed so far in this process: a cache of objects is still good while the count is unchanged.
    static std::uint64_t RemovedCount() { return s_uRemoved; }

  protected:
    Object();
    // Shares the life of another object (a transform lives and dies with its game object).
    explicit Object(std::shared_ptr<ObjectLife> life);

    void MarkRemoved() {
        m_life->alive = false;
        ++s_uRemoved;
    }
    const std::shared_ptr<ObjectLife>& Life() const { return m_life; }

  private:
    template <class T>
    friend class Ref;

    std::int64_t m_instanceId;
    std::shared_ptr<ObjectLife> m_life;
    static inline std::uint64_t s_uRemoved = 0;
};

}  // namespace fen
