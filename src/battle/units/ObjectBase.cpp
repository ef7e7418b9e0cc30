/*
 * Wraps one pooled scene object and turns flat (x, z) directions into a yaw about the y axis. Init
 * has to come first, because the other operations reach the object through the reference it fills
 * and leave the scene alone when that is empty. MoveDir turns through RotateObj before it steps,
 * and RotateObj reuses its last result while its input holds.
 */
#include "battle/units/ObjectBase.h"

#include <cstring>

#include "battle/ai/TargetSearchIndex.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "shell/Pool/ObjectPoolManager.h"
#include "shell/Util/UtilManager.h"

namespace {

// The same numbers bit for bit: the memo answers only for exactly what it was worked out from.
template <class V>
bool SameBits(const V& a, const V& b) {
    // Unlike ==, this tells 0.0 from -0.0 and lets a NaN match itself; a mismatch costs only a
    // recalculation.
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

}  // namespace

void ObjectBase::Init(const std::string& path, glm::vec3 /*position*/) {
    m_fObjAngle = 0.0f;
    m_gObj = ObjectPoolManager::Instance().GetObj(path);
    if (fen::GameObject* obj = m_gObj.Get()) {
        m_v3OriginScale = obj->GetTransform().LocalScale();
        obj->GetTransform().SetPosition(glm::vec3(0.0f));
    }
    m_v2LastMoveDir = glm::vec2(0.0f, 1.0f);
    RotateObj(m_v2LastMoveDir, 0.0f);
}

void ObjectBase::RotateObj(glm::vec2 vMoveDir, float fRotateX) {
    fen::GameObject* obj = m_gObj.Get();
    if (obj == nullptr) {
        return;
    }
    // A zero direction has no heading; keep the one the object has.
    if (glm::dot(vMoveDir, vMoveDir) > fen::Math::kEpsilon * fen::Math::kEpsilon) {
        if (!m_Turn.bHeading || !SameBits(m_Turn.dir, vMoveDir)) {
            m_Turn.bHeading = true;
            m_Turn.dir = vMoveDir;
            m_Turn.fHeading =
                UtilManager::GetContAngle(glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(vMoveDir.x, 0.0f, vMoveDir.y));
        }
        m_fObjAngle = m_Turn.fHeading;
    }
    if (!m_Turn.bRotation || !SameBits(m_Turn.fRotateX, fRotateX) || !SameBits(m_Turn.fAngle, m_fObjAngle)) {
        m_Turn.bRotation = true;
        m_Turn.fRotateX = fRotateX;
        m_Turn.fAngle = m_fObjAngle;
        m_Turn.rotation = fen::Math::Euler(fRotateX, m_fObjAngle, 0.0f);
    }
    // Written even when the memo holds, since RotateYObj and RotateXObj change the transform
    // without touching the memo.
    obj->GetTransform().SetLocalRotation(m_Turn.rotation);
}

void ObjectBase::RotateYObj(float fYRotate, float fRotateX) {
    if (fen::GameObject* obj = m_gObj.Get()) {
        obj->GetTransform().SetLocalRotation(fen::Math::Euler(fRotateX, fYRotate, 0.0f));
    }
}

void ObjectBase::RotateXObj(float fRotateX) {
    if (fen::GameObject* obj = m_gObj.Get()) {
        fen::Transform& t = obj->GetTransform();
        // Multiplying on the right tilts in the object's own space, and repeated calls add up: two
        // of 10 degrees give 20.
        t.SetLocalRotation(t.LocalRotation() * fen::Math::Euler(fRotateX, 0.0f, 0.0f));
    }
}

void ObjectBase::MoveDir(glm::vec2 vMoveDir, float fObjSpeed) {
    m_v2LastMoveDir = vMoveDir;
    RotateObj(vMoveDir, 0.0f);
    if (fen::GameObject* obj = m_gObj.Get()) {
        fen::Transform& t = obj->GetTransform();
        // The direction is not normalised and no frame time enters: (0, 2) at speed 0.5 moves one
        // unit along z per call.
        t.SetPosition(t.Position() + glm::vec3(vMoveDir.x, 0.0f, vMoveDir.y) * fObjSpeed);
    }
}

void ObjectBase::UpdateObjectPosition(glm::vec3 pos) {
    if (fen::GameObject* obj = m_gObj.Get()) {
        obj->GetTransform().SetPosition(pos);
    }
}

void ObjectBase::DestroyObj() {
    // A member taken off the field is seen no more, though its object lasts until the frame's end.
    TargetSearchIndex::OnWorldChanged();
    if (fen::GameObject* obj = m_gObj.Get()) {
        obj->GetEngine().Destroy(obj);
    }
}

void ObjectBase::Active(bool bActive) {
    if (fen::GameObject* obj = m_gObj.Get()) {
        obj->SetActive(bActive);
    }
}
