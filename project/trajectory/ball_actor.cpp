/*
 * Launches and steps the prediction's test ball through its rigidbody. The launch point and
 * impulse are stored first, Play applies them, and Simulate is then called before each physics
 * step to add the fading push until Stop.
 */
#include "project/trajectory/ball_actor.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"

using engine::Vector3;

void BallActor::Awake() {
  _rigidBody = GetComponent<engine::Rigidbody>();
  if (_rigidBody) _rigidBody->SetUseGravity(false);
}

engine::Rigidbody* BallActor::Body() {
  // A copy made from an inactive reference ball has not been through Awake yet.
  if (!_rigidBody) _rigidBody = GetComponent<engine::Rigidbody>();
  return _rigidBody.get();
}

// Reads the cached reference without the lazy lookup of Body(), so before that is filled the
// transform answers.
Vector3 BallActor::position() const {
  return _rigidBody ? _rigidBody->position() : transform()->position();
}

void BallActor::SetRenderable(bool renderable) {
  for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>()) r->SetEnabled(renderable);
}

void BallActor::Warp(Vector3 pos) {
  if (engine::Rigidbody* body = Body()) {
    body->SetPosition(pos);
    body->SetVelocity(Vector3::zero);
    body->SetAngularVelocity(Vector3::zero);
  } else {
    transform()->SetPosition(pos);
  }
}

void BallActor::SetOriginAndVelocity(Vector3 o, Vector3 v) {
  origin = o;
  velocity = Vector3(v.x, v.y, 0.0f);
}

void BallActor::Play(float potential) {
  engine::Rigidbody* body = Body();
  transform()->SetPosition(origin);
  if (body != nullptr) {
    body->SetUseGravity(true);
    // An impulse adds velocity / mass to the present motion: (6, 4) on mass 2 adds (3, 2). A ball
    // reused after Stop still has its old velocity, so Warp it first for a launch from rest.
    body->AddForce(velocity, engine::ForceMode::Impulse);
  }
  _play = true;
  _potential = potential;
}

void BallActor::Stop() {
  if (engine::Rigidbody* body = Body()) body->SetUseGravity(false);
  _play = false;
}

void BallActor::Simulate(float fixedDeltaTime) {
  // A push of 0.05 with 0.02 s steps acts three times, at 0.05, 0.03 and 0.01, then falls below
  // zero and ends.
  if (!_play || _potential <= 0.0f) return;
  if (engine::Rigidbody* body = Body()) body->AddForce(Vector3(0, 0, _potential), engine::ForceMode::Force);
  _potential -= fixedDeltaTime;
}

ENGINE_REGISTER(BallActor, engine::Component)
    .Field("_rigidBody", &BallActor::_rigidBody)  // taken at creation
    .Field("_play", &BallActor::_play)            // false
    .Field("_potential", &BallActor::_potential)  // 0
    .Field("origin", &BallActor::origin)          // zero until aimed
    .Field("velocity", &BallActor::velocity);     // zero until aimed
