/*
 * Simulates particles in whole ticks. Advance ages, moves and removes the living particles first,
 * then walks the emission time towards the duration and creates new ones from bursts and the rate,
 * each with its own birth tick inside the step. Play, Stop and SetTime create no particles; they
 * change the state the next Advance reads. Emission time and emitted count belong together,
 * because the rate compares that count with the total due since time 0. ReadFields applies
 * template values, through the setters where a value has a range to keep.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"

namespace fen {
namespace {

// Rounds to the nearest tick in double, so a float slightly below a tick boundary still lands on
// that tick instead of the one before.
std::int64_t ToTicks(float seconds) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * kTicksPerSecond));
}

// NaN and both infinities give the fallback as well as negatives, so no later tick conversion has
// to deal with them.
float NonNegative(float value, float fallback) {
    return std::isfinite(value) && value >= 0.0f ? value : fallback;
}

}  // namespace

// Starts this system alone: each child decides by its own flag. A system that is still playing
// keeps its time, as Play resets only one that is not.
void ParticleSystem::OnEnable() {
    if (m_playOnAwake) {
        Play(false);
    }
}

void ParticleSystem::Play(bool withChildren) {
    std::vector<ParticleSystem*> systems;
    if (withChildren) {
        systems = GetComponentsInChildren<ParticleSystem>();
    } else {
        systems.push_back(this);
    }
    for (ParticleSystem* system : systems) {
        if (!system->m_playing) {
            // A finished or stopped system starts over; one still emitting goes on.
            system->m_timeTicks = 0;
            // Must go back together with the time. With a rate of 10 and 50 left here, nothing
            // would come out until the new time passed 5 seconds. Living particles and the random
            // sequence are left as they are.
            system->m_emitted = 0;
        }
        system->m_playing = true;
    }
}

void ParticleSystem::Stop(bool withChildren) {
    std::vector<ParticleSystem*> systems;
    if (withChildren) {
        systems = GetComponentsInChildren<ParticleSystem>();
    } else {
        systems.push_back(this);
    }
    for (ParticleSystem* system : systems) {
        // Only emission ends. Advance goes on ageing and moving the particles that are left until
        // they reach their lifetime.
        system->m_playing = false;
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (!withChildren) {
        return m_playing || !m_particles.empty();
    }
    for (const ParticleSystem* system : GetComponentsInChildren<ParticleSystem>()) {
        if (system->m_playing || !system->m_particles.empty()) {
            return true;
        }
    }
    return false;
}

float ParticleSystem::Time() const {
    return static_cast<float>(static_cast<double>(m_timeTicks) / kTicksPerSecond);
}

// Moves the emission time without starting or stopping the system. At a rate of 10, a jump to 2
// seconds sets the emitted count to 20, so the next particle is the 21st, due at 2.1 seconds.
void ParticleSystem::SetTime(float seconds) {
    const std::int64_t ticks = std::clamp<std::int64_t>(ToTicks(NonNegative(seconds, 0.0f)), 0, DurationTicks());
    m_timeTicks = ticks;
    m_particles.clear();
    // Rate emission counts from the new time, so a jump forward does not release the skipped particles at once.
    m_emitted = static_cast<std::int64_t>(
        std::floor(static_cast<double>(m_rate) * static_cast<double>(ticks) / kTicksPerSecond));
}

// Zero, negative and non-finite values leave the old duration in place.
void ParticleSystem::SetDuration(float seconds) {
    m_duration = std::isfinite(seconds) && seconds > 0.0f ? seconds : m_duration;
}

void ParticleSystem::SetLifetime(float seconds) {
    m_lifetime = std::isfinite(seconds) && seconds > 0.0f ? seconds : m_lifetime;
}

void ParticleSystem::SetColor(glm::vec4 start, glm::vec4 end) {
    m_startColor = start;
    m_endColor = end;
}

// An invalid rate becomes 0, which turns rate emission off; bursts still go off.
void ParticleSystem::SetRate(float perSecond) {
    m_rate = NonNegative(perSecond, 0.0f);
}

// Works on its own copy of the list, corrects it and then moves it in. The order of the bursts
// does not matter for when they fire, since Advance looks through the whole list on each pass.
void ParticleSystem::SetBursts(std::vector<ParticleBurst> bursts) {
    for (ParticleBurst& burst : bursts) {
        burst.time = NonNegative(burst.time, 0.0f);
        burst.count = std::max(burst.count, 0);
    }
    m_bursts = std::move(bursts);
}

// All three values are replaced together, so a caller that wants to keep one must pass it again.
// The radius matters for spheres and cones, the angle for cones only.
void ParticleSystem::SetShape(ParticleShape shape, float radius, float angle) {
    m_shape = shape;
    m_radius = NonNegative(radius, 0.0f);
    m_angle = std::clamp(NonNegative(angle, 0.0f), 0.0f, 90.0f);
}

void ParticleSystem::SetSeed(std::uint64_t seed) {
    m_seed = seed;
    m_random = seed;
}

// Limits births, not living particles: lowering it removes none, but no new one appears until
// enough have died. 0 stops new particles altogether.
void ParticleSystem::SetMaxParticles(int count) {
    m_maxParticles = std::max(count, 0);
}

// At least one tick, because the loop in Advance moves on by the time left to the duration; a
// looping system of length 0 would never finish its step.
std::int64_t ParticleSystem::DurationTicks() const {
    return std::max<std::int64_t>(ToTicks(m_duration), 1);
}

// At least one tick, since SizeOf and ColorOf divide by it.
std::int64_t ParticleSystem::LifetimeTicks() const {
    return std::max<std::int64_t>(ToTicks(m_lifetime), 1);
}

std::uint64_t ParticleSystem::NextRandom() {
    // SplitMix64: the same numbers on every platform for the same seed.
    std::uint64_t z = (m_random += 0x9E3779B97F4A7C15ull);
    // The unsigned products are meant to wrap. Only the copy is mixed; the stored state just steps
    // by a constant, so its sequence depends on the seed and the number of calls.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uses the top 24 bits, which a float holds exactly. The largest result is 16777215 / 16777216, so
// 1 is never returned.
float ParticleSystem::Random01() {
    return static_cast<float>(static_cast<double>(NextRandom() >> 40) / static_cast<double>(1ull << 24));
}

// Linear over life: with sizes 1 to 3 and a lifetime of 2 seconds, age 0.5 gives 1.5. The clamp
// matters when the lifetime is shortened while older particles wait for the next Advance to remove
// them.
float ParticleSystem::SizeOf(const Particle& particle) const {
    const float t = std::clamp(static_cast<float>(particle.ageTicks) / static_cast<float>(LifetimeTicks()), 0.0f, 1.0f);
    return m_size.x + (m_size.y - m_size.x) * t;
}

glm::vec4 ParticleSystem::ColorOf(const Particle& particle) const {
    const float t = std::clamp(static_cast<float>(particle.ageTicks) / static_cast<float>(LifetimeTicks()), 0.0f, 1.0f);
    return m_startColor + (m_endColor - m_startColor) * t;
}

void ParticleSystem::Advance(std::int64_t ticks) {
    if (ticks <= 0) {
        return;
    }
    const std::int64_t lifetime = LifetimeTicks();
    const float seconds = static_cast<float>(static_cast<double>(ticks) / kTicksPerSecond);
    for (Particle& particle : m_particles) {
        particle.ageTicks += ticks;
        particle.position += particle.velocity * seconds;
    }
    // Done before emission, so the dead free their places under the particle limit, and before the
    // playing check, so a stopped system still runs out.
    std::erase_if(m_particles, [lifetime](const Particle& p) { return p.ageTicks >= lifetime; });
    if (!m_playing) {
        return;
    }

    const std::int64_t duration = DurationTicks();
    // The pose is read once for the step: every particle born in it starts from this position and
    // rotation. The transform's scale is not used.
    const Transform& transform = GetTransform();
    const glm::vec3 origin = transform.Position();
    const glm::quat rotation = transform.Rotation();
    // Emits one particle born at birth ticks into this step (age at the step's end: ticks - birth).
    auto emitAt = [&](std::int64_t birth) {
        const std::int64_t age = ticks - birth;
        // A step longer than the lifetime can hold a whole life: with lifetime 100, step 300 and
        // birth 50, the age would be 250. Such a particle is skipped, and a skipped one takes no
        // random numbers.
        if (age >= lifetime || static_cast<int>(m_particles.size()) >= m_maxParticles) {
            return;
        }
        glm::vec3 direction(0.0f, 0.0f, 1.0f);
        glm::vec3 offset(0.0f);
        // Both numbers are drawn before the shape is looked at, in separate statements, so each
        // particle takes exactly two in a fixed order.
        const float u = Random01();
        const float v = Random01();
        if (m_shape == ParticleShape::Cone) {
            const float spread = std::tan(glm::radians(m_angle));
            const float turn = u * 6.2831853f;
            // The square root spreads points evenly over the disc's area. A quarter of the area
            // lies within half the radius, and v = 0.25 gives reach 0.5.
            const float reach = std::sqrt(v);
            const glm::vec2 disc(std::cos(turn) * reach, std::sin(turn) * reach);
            direction = glm::normalize(glm::vec3(disc * spread, 1.0f));
            // The same disc point sets both start and direction, so a particle starting at the rim
            // also leans out the most.
            offset = glm::vec3(disc * m_radius, 0.0f);
        } else {
            // An even z in -1..1 with an even turn covers the sphere evenly; two even angles would
            // crowd the poles.
            const float z = u * 2.0f - 1.0f;
            const float turn = v * 6.2831853f;
            const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = {ring * std::cos(turn), ring * std::sin(turn), z};
            offset = m_shape == ParticleShape::Sphere ? direction * m_radius : glm::vec3(0.0f);
        }
        Particle particle;
        particle.velocity = rotation * direction * m_speed;
        // Moved on by its age already, so particles born at different ticks of one long step are
        // spread along their paths rather than bunched at the origin.
        particle.position = origin + rotation * offset +
                            particle.velocity * static_cast<float>(static_cast<double>(age) / kTicksPerSecond);
        particle.ageTicks = age;
        m_particles.push_back(particle);
    };

    std::int64_t done = 0;  // ticks of this step already simulated
    // Each pass ends at the step's end or the duration, whichever is first. With duration 100,
    // time 90 and a step of 30, a looping system runs 90 to 100, then 0 to 20.
    while (done < ticks && m_playing) {
        const std::int64_t start = m_timeTicks;
        const std::int64_t end = std::min(start + (ticks - done), duration);
        for (const ParticleBurst& burst : m_bursts) {
            const std::int64_t at = ToTicks(burst.time);
            // The start is included and the end is not, so a burst on the border of two steps goes
            // off once. One at or after the duration never does.
            if (at >= start && at < end) {
                for (int i = 0; i < burst.count; ++i) {
                    emitAt(done + (at - start));
                }
            }
        }
        if (m_rate > 0.0f) {
            const auto due = static_cast<std::int64_t>(
                std::floor(static_cast<double>(m_rate) * static_cast<double>(end) / kTicksPerSecond));
            // Compares totals since time 0, so fractions are not lost between frames: at a rate of
            // 10, time 0.25 makes 2 due and the third waits for 0.3. Particles refused by the
            // limit count as emitted and are not made up later.
            for (; m_emitted < due; ++m_emitted) {
                const auto at = static_cast<std::int64_t>(
                    std::ceil(static_cast<double>(m_emitted + 1) * kTicksPerSecond / static_cast<double>(m_rate)));
                // Rounding may put the tick slightly outside this pass; the clamp keeps the birth
                // within it.
                emitAt(done + std::clamp<std::int64_t>(at - start, 0, end - start));
            }
        }
        done += end - start;
        m_timeTicks = end;
        if (end >= duration) {
            if (m_looping) {
                m_timeTicks = 0;
                // The count starts again with the time, or the next loop's rate would seem already
                // served.
                m_emitted = 0;
            } else {
                m_playing = false;
            }
        }
    }
}

// A field that is absent keeps its present value. An error thrown part way leaves the fields read
// before it applied.
void ParticleSystem::ReadFields(const nlohmann::json& fields) {
    namespace rj = renderjson;
    Renderer::ReadFields(fields);
    if (auto it = fields.find("duration"); it != fields.end()) {
        SetDuration(rj::Float(*it, "duration"));
    }
    if (auto it = fields.find("looping"); it != fields.end()) {
        m_looping = rj::Bool(*it, "looping");
    }
    if (auto it = fields.find("playOnAwake"); it != fields.end()) {
        m_playOnAwake = rj::Bool(*it, "playOnAwake");
    }
    if (auto it = fields.find("lifetime"); it != fields.end()) {
        SetLifetime(rj::Float(*it, "lifetime"));
    }
    if (auto it = fields.find("speed"); it != fields.end()) {
        m_speed = rj::Float(*it, "speed");
    }
    if (auto it = fields.find("size"); it != fields.end()) {
        m_size = rj::Vec2(*it, "size");
    }
    if (auto it = fields.find("color"); it != fields.end()) {
        if (!it->is_array() || it->size() != 2) {
            throw std::runtime_error("\"color\" is not a start and an end colour");
        }
        SetColor(rj::Vec4((*it)[0], "color", true), rj::Vec4((*it)[1], "color", true));
    }
    if (auto it = fields.find("rate"); it != fields.end()) {
        SetRate(rj::Float(*it, "rate"));
    }
    if (auto it = fields.find("bursts"); it != fields.end()) {
        if (!it->is_array()) {
            throw std::runtime_error("\"bursts\" is not a list");
        }
        // Collected apart, so a bad entry throws before the present bursts are touched.
        std::vector<ParticleBurst> bursts;
        for (const nlohmann::json& item : *it) {
            // Presence is tested before the entry is indexed, as indexing a const JSON object by a
            // missing key is not allowed.
            if (!item.is_object() || !item.contains("time") || !item.contains("count") ||
                !item["count"].is_number_integer()) {
                throw std::runtime_error("a burst is not {\"time\", \"count\"}");
            }
            const std::int64_t count = item["count"].get<std::int64_t>();
            if (count < 0 || count > 100000) {
                throw std::runtime_error("a burst count is out of range");
            }
            bursts.push_back({rj::Float(item["time"], "time"), static_cast<int>(count)});
        }
        SetBursts(std::move(bursts));
    }
    // SetShape replaces all three values, so those the template omits start from the present ones.
    float radius = m_radius;
    float angle = m_angle;
    if (auto it = fields.find("radius"); it != fields.end()) {
        radius = rj::Float(*it, "radius");
    }
    if (auto it = fields.find("angle"); it != fields.end()) {
        angle = rj::Float(*it, "angle");
    }
    ParticleShape shape = m_shape;
    if (auto it = fields.find("shape"); it != fields.end()) {
        const std::string& name = rj::String(*it, "shape");
        if (name == "point") {
            shape = ParticleShape::Point;
        } else if (name == "sphere") {
            shape = ParticleShape::Sphere;
        } else if (name == "cone") {
            shape = ParticleShape::Cone;
        } else {
            throw std::runtime_error("\"shape\" is not \"point\", \"sphere\" or \"cone\"");
        }
    }
    SetShape(shape, radius, angle);
    if (auto it = fields.find("seed"); it != fields.end()) {
        if (!it->is_number_unsigned()) {
            throw std::runtime_error("\"seed\" is not a whole number of 0 or more");
        }
        SetSeed(it->get<std::uint64_t>());
    }
    if (auto it = fields.find("maxParticles"); it != fields.end()) {
        if (!it->is_number_integer()) {
            throw std::runtime_error("\"maxParticles\" is not a whole number");
        }
        // Clamped while still 64 bits wide, so a large value becomes 1000000 instead of being cut
        // when narrowed to int. Unlike a burst count, it is not refused.
        SetMaxParticles(static_cast<int>(std::clamp<std::int64_t>(it->get<std::int64_t>(), 0, 1000000)));
    }
}

}  // namespace fen
