#pragma once
// Simple particle effects: a burst and/or a steady rate of camera-facing soft dots, emitted from a
// point, sphere or cone, moving in straight lines (plus gravity), coloured and sized over their life.
//
// The simulation runs in Update on scaled time with or without a GL context (headless runs keep
// counts and positions); only drawing needs one. Particles live in world space, so moving the
// system after Play leaves the emitted particles where they are. A copy (Instantiate) starts with
// no particles and plays on awake when playOnAwake is set.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

enum class ParticleShape {
  Point,   ///< from the system's position
  Sphere,  ///< from inside a sphere of `radius`, flying outwards
  Cone,    ///< from a disc of `radius`, within `coneAngle` of the system's +z
};

/// The particle effect described above: Play starts emitting (a burst and/or a rate), Stop ends the
/// emission (live particles run out), Clear removes them. Simulated in Update on scaled time, with or
/// without a GL context.
class ParticleSystem : public Renderer {
 public:
  /// One live particle, in world space.
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;       ///< seconds since emission
    float lifetime = 1;  ///< seconds
    float size = 1;      ///< world units at birth
    Color color = Color::white;
  };

  float duration = 1.0f;             ///< seconds per emission cycle
  bool looping = false;              ///< repeat the cycle until Stop
  bool playOnAwake = true;
  float startLifetime = 1.0f;        ///< seconds
  float startSpeed = 5.0f;           ///< world units per second
  float startSize = 0.3f;            ///< world units
  Color startColor = Color::white;
  Gradient colorOverLifetime;        ///< multiplies startColor over 0..1 of each particle's life
  float endSizeMultiplier = 1.0f;    ///< size at the end of life relative to the start size
  float gravityModifier = 0.0f;      ///< times (0, -9.81, 0)
  float rateOverTime = 10.0f;        ///< particles per second during a cycle
  int burstCount = 0;                ///< particles emitted at once when a cycle starts
  int maxParticles = 1000;
  ParticleShape shape = ParticleShape::Cone;
  float radius = 0.0f;               ///< world units (Sphere and Cone shapes)
  float coneAngle = 25.0f;           ///< degrees from +z (Cone shape)
  float simulationSpeed = 1.0f;

  /// Starts emitting from time 0 of a cycle (bursts fire again). A playing system restarts its
  /// cycle at its current position, keeping the particles already alive.
  void Play();
  /// Stops emitting; with clear, also removes the live particles at once.
  void Stop(bool clear = false);
  /// Removes every live particle.
  void Clear();
  /// Emits count particles now (also when stopped).
  void Emit(int count);
  /// Advances the simulation by dt seconds (what Update does with scaled time).
  void Simulate(float dt);

  /// True from Play until the cycle ends (or Stop) and the last particle died.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  /// True while a cycle is emitting.
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current cycle.
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }

  void OnEnable() override;
  void Update() override;
  Bounds bounds() const override;
  bool isTransparent() const override { return true; }
  int drawGroup() const override { return 2; }
  void Draw(RenderDevice& device, const Camera& camera, const Matrix4x4& viewProj) override;

 private:
  void EmitOne();
  float RandomValue();
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float time_ = 0;
  float emitDebt_ = 0;  // fractional particles owed by the rate
  std::uint32_t rng_ = 0;
};

}  // namespace engine
