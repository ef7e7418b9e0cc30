#pragma once
// ParticleSystem: emits camera-facing particles, simulated on the scene side in the animation phase (after the
// other animation passes) by the frame's integer ticks, the same headless and in the window, and the same for the
// same seed. Particles live in world space from where they were born.
//  - Play starts emission from time 0 (the system and its child systems by default); it is alive from that call,
//    before any particle exists. Played before a frame's animation phase, it advances by that frame's own ticks.
//  - Emission: a burst of count at a time (seconds) is emitted when the system's time passes it; a rate emits
//    rate particles per second evenly. Emission ends at the duration unless looping (then time wraps and bursts
//    repeat).
//  - A particle dies when its age reaches the lifetime. Size and colour go linearly from start to end over life.
//  - Stop ends emission; living particles run out. SetTime moves the emission time and clears living particles.
//  - IsAlive: emitting, or some particle lives (with children: the same of any system below).
// Template fields: "duration", "looping", "playOnAwake", "lifetime", "speed", "size" [start, end], "color" [[r, g,
// b, a] start, [r, g, b, a] end], "rate", "bursts" [{"time", "count"}], "shape" ("point"|"sphere"|"cone"),
// "radius", "angle" (cone half angle, degrees), "seed", "maxParticles", "materials" (one path).

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Renderer.h"

namespace fen {

enum class ParticleShape : std::uint8_t { Point, Sphere, Cone };

struct ParticleBurst {
    float time = 0.0f;
    int count = 1;
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    std::int64_t ageTicks = 0;
};

class ParticleSystem : public Renderer {
  public:
    static constexpr int kDefaultMaxParticles = 1000;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool IsPlaying() const { return m_playing; }
    bool IsAlive(bool withChildren = true) const;
    // Emission time in seconds since Play.
    float Time() const;
    void SetTime(float seconds);

    float Duration() const { return m_duration; }
    void SetDuration(float seconds);
    bool Looping() const { return m_looping; }
    void SetLooping(bool looping) { m_looping = looping; }
    bool PlayOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    float Lifetime() const { return m_lifetime; }
    void SetLifetime(float seconds);
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    glm::vec2 Size() const { return m_size; }
    void SetSize(float start, float end) { m_size = {start, end}; }
    glm::vec4 StartColor() const { return m_startColor; }
    glm::vec4 EndColor() const { return m_endColor; }
    void SetColor(glm::vec4 start, glm::vec4 end);
    float Rate() const { return m_rate; }
    void SetRate(float perSecond);
    const std::vector<ParticleBurst>& Bursts() const { return m_bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts);
    ParticleShape Shape() const { return m_shape; }
    void SetShape(ParticleShape shape, float radius = 0.0f, float angle = 25.0f);
    std::uint64_t Seed() const { return m_seed; }
    // Also restarts the random sequence.
    void SetSeed(std::uint64_t seed);
    int MaxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int count);

    const std::vector<Particle>& Particles() const { return m_particles; }
    std::size_t ParticleCount() const { return m_particles.size(); }
    // A living particle's size and colour at its age.
    float SizeOf(const Particle& particle) const;
    glm::vec4 ColorOf(const Particle& particle) const;

    // Runs the system on by ticks (the render module calls it once per frame for active and enabled systems).
    void Advance(std::int64_t ticks);

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void OnEnable() override;

  private:
    void Emit(int count);
    std::uint64_t NextRandom();
    float Random01();
    std::int64_t DurationTicks() const;
    std::int64_t LifetimeTicks() const;

    float m_duration = 5.0f;
    bool m_looping = false;
    bool m_playOnAwake = true;
    float m_lifetime = 1.0f;
    float m_speed = 1.0f;
    glm::vec2 m_size{1.0f, 1.0f};
    glm::vec4 m_startColor{1.0f};
    glm::vec4 m_endColor{1.0f};
    float m_rate = 0.0f;
    std::vector<ParticleBurst> m_bursts;
    ParticleShape m_shape = ParticleShape::Point;
    float m_radius = 0.0f;
    float m_angle = 25.0f;
    std::uint64_t m_seed = 1;
    std::uint64_t m_random = 1;
    int m_maxParticles = kDefaultMaxParticles;

    bool m_playing = false;
    std::int64_t m_timeTicks = 0;
    std::int64_t m_emitted = 0;  // by the rate, since the start of this loop
    std::vector<Particle> m_particles;
};

}  // namespace fen
