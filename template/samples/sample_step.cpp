/*
 * Scales the step by frame time, so speed does not depend on frame rate.
 */
#include "template/samples/sample_step.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

void SampleStep(engine::Transform& t, engine::Vector3 axis) {
  t.SetPosition(t.position() + axis * engine::Time::deltaTime());
}
