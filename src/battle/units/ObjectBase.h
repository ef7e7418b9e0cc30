#pragma once
// ObjectBase: a scene object taken from the pool with the heading and walking direction the battle turns it by.
// Every operation does nothing once the object is missing or gone.

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class ObjectBase {
  public:
    ObjectBase() = default;
    virtual ~ObjectBase() = default;
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // The scene object, or null when the template was missing or the object is gone.
    fen::GameObject* OBJECT() const { return m_gObj.Get(); }
    glm::vec2 LAST_MOVE_DIR() const { return m_v2LastMoveDir; }
    void SetLAST_MOVE_DIR(glm::vec2 value) { m_v2LastMoveDir = value; }
    // Degrees from +z towards +x, as last set by RotateObj.
    float LOOK_ANGLE() const { return m_fObjAngle; }
    glm::vec3 ORIGIN_SCALE() const { return m_v3OriginScale; }

    // Takes the object of the path from the pool and stands it at the origin facing +z (the position is not used:
    // the caller places the object).
    void Init(const std::string& path, glm::vec3 position);
    // Heading towards (x, z) = vMoveDir, tipped by fRotateX. A zero direction keeps the current heading.
    virtual void RotateObj(glm::vec2 vMoveDir, float fRotateX);
    void RotateYObj(float fYRotate, float fRotateX);
    // Tips the current rotation about its own x axis.
    void RotateXObj(float fRotateX);
    // Turns towards vMoveDir and steps along it by fObjSpeed.
    void MoveDir(glm::vec2 vMoveDir, float fObjSpeed);
    void UpdateObjectPosition(glm::vec3 pos);
    void DestroyObj();
    void Active(bool bActive);

  protected:
    fen::Ref<fen::GameObject> m_gObj;
    glm::vec2 m_v2LastMoveDir{0.0f, 0.0f};
    float m_fObjAngle = 0.0f;
    glm::vec3 m_v3OriginScale{1.0f, 1.0f, 1.0f};

  private:
    // RotateObj's last heading and rotation with what they came from: a unit is turned the same way frame after
    // frame while its direction holds, and both are worked out from those numbers alone.
    struct TurnMemo {
        bool bHeading = false;
        glm::vec2 dir{0.0f};
        float fHeading = 0.0f;
        bool bRotation = false;
        float fRotateX = 0.0f;
        float fAngle = 0.0f;
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    TurnMemo m_Turn;
};
