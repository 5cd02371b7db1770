/*
 * Defines the pure virtual destructor, which derived destructors still call, and registers the
 * type.
 */
#include "template/di/single_mono.h"

SingleMono::~SingleMono() = default;

ENGINE_REGISTER(SingleMono, InjectedMono);
