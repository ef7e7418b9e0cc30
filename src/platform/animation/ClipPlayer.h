#pragma once
// ClipPlayer: plays legacy clips on its object and the objects below it. Each clip has a state (time, speed,
// playing) that lives as long as the player; one state plays at a time.
//  - Play continues the state from its time at its speed: speed -1 with time at the length plays backwards from the
//    end. It plays from the call (IsPlaying is true at once) and is first advanced in the animation phase of the
//    frame it was called in, when that phase is still to come.
//  - Time counts ticks: each advance adds the frame's ticks times the speed and compares with the clip's length in
//    ticks. A once clip that reaches or passes an end is sampled there and stops, keeping that pose, its time back
//    at 0 like Stop; a looping clip wraps.
//  - Stop puts the time back to 0 and keeps the pose.
//  - States advance only while the player is enabled on an active object.
// Template fields: "clip" (the default clip's resource path), "clips" (more resource paths); a clip that does not
// load is logged with the object's path and the field and left out, the other fields still read.
// A curve whose child path finds nothing is logged once per clip and path and skipped; the others still play.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Component.h"

namespace fen {

class ClipPlayer;

class ClipState {
  public:
    ClipState(std::string name, std::shared_ptr<const AnimationClip> clip)
        : m_name(std::move(name)), m_clip(std::move(clip)) {}

    const std::string& Name() const { return m_name; }
    const std::shared_ptr<const AnimationClip>& Clip() const { return m_clip; }
    // The clip's length in seconds.
    float Length() const { return m_clip->Length(); }

    // The time in seconds.
    float Time() const;
    // To the nearest tick; a once clip keeps it within [0, length], a looping one wraps. NaN gives 0.
    void SetTime(float seconds);
    // The time in ticks (fractional only at speeds that are not whole numbers).
    double TimeTicks() const { return m_ticks; }

    float Speed() const { return m_speed; }
    // Negative plays backwards; NaN gives 0; kept within +-1e6.
    void SetSpeed(float speed);

    bool IsPlaying() const { return m_playing; }

  private:
    friend class ClipPlayer;
    void Place(double ticks);

    std::string m_name;
    std::shared_ptr<const AnimationClip> m_clip;
    double m_ticks = 0.0;
    float m_speed = 1.0f;
    bool m_playing = false;
};

class ClipPlayer : public Component {
  public:
    // Adds the clip under its own name (or the name given), a state of that name starting afresh with
    // it (stopped, time 0, speed 1); null for no clip.
    ClipState* AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    // The state of the name; null when the player has no such clip.
    ClipState* GetState(std::string_view name) const;
    std::shared_ptr<const AnimationClip> GetClip(std::string_view name) const;
    // Every state, in the order the clips were added.
    std::vector<ClipState*> States() const;

    const std::shared_ptr<const AnimationClip>& DefaultClip() const { return m_defaultClip; }
    // Also adds it when the player has no state of its name.
    void SetDefaultClip(std::shared_ptr<const AnimationClip> clip);

    // Plays the default clip; false when there is none.
    bool Play();
    // Plays the named clip, stopping any other; false (logged) when the player has no such clip.
    bool Play(std::string_view name);
    // Stops every state: time back to 0, the pose kept.
    void Stop();
    void Stop(std::string_view name);
    // Some state plays.
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

    // Runs every playing state on by ticks and samples it (the animation module calls it once per frame).
    void Advance(std::int64_t ticks);

    void ReadFields(const nlohmann::json& fields) override;

  private:
    friend class AnimationSystem;
    void StopState(ClipState& state);
    void Track();
    void ReportMissingPath(const AnimationClip& clip, const ClipCurve& curve);

    std::vector<std::unique_ptr<ClipState>> m_states;
    std::shared_ptr<const AnimationClip> m_defaultClip;
    std::set<std::pair<std::string, std::string>> m_missingPaths;  // clip name and curve path, logged
    bool m_tracked = false;  // in the animation module's list of players that play
};

}  // namespace fen
