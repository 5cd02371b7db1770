/*
 * Simulates short-lived particles in world space and draws them as camera-facing quads. Update
 * feeds Simulate, which moves the live particles, removes the expired ones and then emits new ones
 * for the time that passed; bursts come from Play and from each restart of a looping cycle.
 * Emission ends in EmitOne, which enforces maxParticles and takes its random numbers from the
 * system's own generator. Draw reads the particles without changing them and queues their quads in
 * the render device's batch.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"

namespace engine {

ENGINE_REGISTER_ENUM(ParticleShape)
    .Value("Point",  ParticleShape::Point)
    .Value("Sphere", ParticleShape::Sphere)
    .Value("Cone",   ParticleShape::Cone);

// The defaults in the trailing comments repeat the member initialisers in the class, so change
// both together.
ENGINE_REGISTER(ParticleSystem, Renderer)
    .Field("duration",          &ParticleSystem::duration)           // seconds per cycle, 1
    .Field("looping",           &ParticleSystem::looping)            // false
    .Field("playOnAwake",       &ParticleSystem::playOnAwake)        // true
    .Field("startLifetime",     &ParticleSystem::startLifetime)      // seconds, 1
    .Field("startSpeed",        &ParticleSystem::startSpeed)         // units/s, 5
    .Field("startSize",         &ParticleSystem::startSize)          // world units, 0.3
    .Field("startColor",        &ParticleSystem::startColor)         // white
    .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)  // tint over life, white
    .Field("endSizeMultiplier", &ParticleSystem::endSizeMultiplier)  // size at death / at birth, 1
    .Field("gravityModifier",   &ParticleSystem::gravityModifier)    // times 9.81 down, 0
    .Field("rateOverTime",      &ParticleSystem::rateOverTime)       // particles/s while emitting, 10
    .Field("burstCount",        &ParticleSystem::burstCount)         // at each cycle start, 0
    .Field("maxParticles",      &ParticleSystem::maxParticles)       // 1000
    .Field("shape",             &ParticleSystem::shape)              // Point | Sphere | Cone (default)
    .Field("radius",            &ParticleSystem::radius)             // world units, 0
    .Field("coneAngle",         &ParticleSystem::coneAngle)          // degrees, 25
    .Field("simulationSpeed",   &ParticleSystem::simulationSpeed);   // 1

float ParticleSystem::RandomValue() {
  // Per-system xorshift so that effects do not disturb the game's shared random sequence.
  if (rng_ == 0) rng_ = static_cast<std::uint32_t>(static_cast<std::uint64_t>(GetInstanceID()) * 2654435761u) | 1u;
  // These shifts never turn a non-zero state into zero, so the | 1 in the seed keeps the sequence
  // alive and the seeding above runs once.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result goes from 0 to just under 1 and never
  // rounds up to 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake && !emitting_) Play();
}

void ParticleSystem::Play() {
  emitting_ = true;
  time_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  const Transform* t = transform();
  Particle p;
  Vector3 dir = Vector3::forward, offset;
  switch (shape) {
    case ParticleShape::Point:
      dir = Vector3(RandomValue() * 2 - 1, RandomValue() * 2 - 1, RandomValue() * 2 - 1).normalized();
      if (dir.sqrMagnitude() == 0) dir = Vector3::up;
      break;
    case ParticleShape::Sphere: {
      dir = Vector3(RandomValue() * 2 - 1, RandomValue() * 2 - 1, RandomValue() * 2 - 1).normalized();
      if (dir.sqrMagnitude() == 0) dir = Vector3::up;
      offset = dir * (radius * RandomValue());
      break;
    }
    case ParticleShape::Cone: {
      const float a = RandomValue() * 2 * Mathf::PI;
      // spread is the sideways part of a direction whose forward part is 1. The square root
      // spreads the directions evenly over the cone's cross-section instead of crowding the axis.
      // With 25 degrees and a random value of 0.25 it is 0.466 * 0.5 = 0.233, about 13 degrees off
      // the axis. The clamp stays clear of 90 degrees, where the tangent has no bound.
      const float spread = std::tan(Mathf::Clamp(coneAngle, 0.0f, 89.0f) * Mathf::Deg2Rad) * std::sqrt(RandomValue());
      dir = Vector3(std::cos(a) * spread, std::sin(a) * spread, 1).normalized();
      const float r = radius * std::sqrt(RandomValue());
      // Uses the same angle as the direction, so particles born off the axis fly outwards.
      offset = Vector3(std::cos(a) * r, std::sin(a) * r, 0);
      break;
    }
  }
  const Vector3 scale = t->lossyScale();
  // The transform's scale stretches the spawn offset but not the velocity below, so startSpeed
  // stays in world units.
  p.position = t->position() + t->rotation() * Vector3::Scale(offset, scale);
  p.velocity = t->rotation() * dir * startSpeed;
  // A lifetime above zero keeps the division by it in Draw defined.
  p.lifetime = startLifetime > 0 ? startLifetime : 0.0001f;
  p.size = startSize;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  dt *= simulationSpeed;
  if (dt <= 0) return;
  const Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  // Comes after the movement and removal above, so particles of a stopped system still live out
  // their time.
  if (!emitting_) return;
  // With a cycle of zero length each step would be 0, and a looping system would never use up the
  // remaining time.
  const float cycle = duration > 0 ? duration : 0.0001f;
  float remaining = dt;
  // Split the step at cycle ends so that a looping system bursts once per cycle.
  while (remaining > 0 && emitting_) {
    // With a duration of 1, time_ at 0.9 and dt 0.3, the first pass takes 0.1 and ends the cycle;
    // the second puts the other 0.2 into the next one.
    const float step = std::min(remaining, cycle - time_);
    emitDebt_ += rateOverTime * step;
    // The small allowance keeps float round-off (0.02 s steps) from losing a whole particle.
    const int n = static_cast<int>(emitDebt_ + 1e-4f);
    // The fraction carries over: at 10 per second and 0.02 s steps the debt grows by 0.2, giving
    // one particle every fifth step. It may dip just below zero after the allowance, which the
    // next step pays back.
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
    time_ += step;
    remaining -= step;
    if (time_ >= cycle - 1e-6f) {
      if (looping) {
        time_ = 0;
        Emit(burstCount);
      } else {
        emitting_ = false;
        time_ = cycle;
      }
    }
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Renderer::bounds();
  // Starts at a particle rather than at a default box, which could pull an unrelated point into
  // the bounds.
  Bounds b(particles_.front().position, Vector3::zero);
  for (const Particle& p : particles_) b.Encapsulate(p.position);
  return b;
}

void ParticleSystem::Draw(RenderDevice& device, const Camera& camera, const Matrix4x4& viewProj) {
  if (particles_.empty()) return;
  const ResolvedMaterial m = resolvedMaterial();
  const Vector3 right = camera.transform()->right(), up = camera.transform()->up();
  device.BeginBatch(viewProj, true);
  device.SetBatchTexture(device.dotTexture());
  for (const Particle& p : particles_) {
    const float life = Mathf::Clamp01(p.age / p.lifetime);
    Color c = p.color * colorOverLifetime.Evaluate(life) * m.color;
    c.a *= m.alpha;
    // Half the edge length: size 0.3 with an end multiplier of 0 gives 0.3 * 0.5 * 0.5 = 0.075 at
    // half life.
    const float half = p.size * Mathf::LerpUnclamped(1.0f, endSizeMultiplier, life) * 0.5f;
    const Vector3 r = right * half, u = up * half;
    auto v = [&](Vector3 q, float s, float t) { return BatchVertex{q.x, q.y, q.z, s, t, c.r, c.g, c.b, c.a}; };
    device.AddQuad(v(p.position - r - u, 0, 0), v(p.position + r - u, 1, 0), v(p.position + r + u, 1, 1),
                   v(p.position - r + u, 0, 1));
  }
  device.EndBatch();
}

}  // namespace engine
