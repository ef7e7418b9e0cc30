#pragma once
// The state base both sides' state machines use: a state is a plain object that knows its brain (Brain is
// AIProcessor or DefenderProcessor) and answers the brain's four calls. No state has a fixed step: the brain's
// fixed step is only the push of a knock-back.

namespace unitstate {

template <class Brain>
class UnitState {
  public:
    explicit UnitState(Brain* processor) : m_Processor(processor) {}
    virtual ~UnitState() = default;
    UnitState(const UnitState&) = delete;
    UnitState& operator=(const UnitState&) = delete;

    virtual void OnEnter() = 0;
    virtual void OnUpdate() = 0;
    // Called only for a state that sets m_bLateStep.
    virtual void OnLateUpdate() {}
    virtual void OnExit() = 0;
    // The state has a late step of its own: the brain asks no other state for one.
    bool HasLateStep() const { return m_bLateStep; }

  protected:
    // The brain, for the states both sides share.
    Brain* Processor() const { return m_Processor; }

    Brain* m_Processor;
    bool m_bLateStep = false;
};

}  // namespace unitstate
