/*
 * Defines the per-thread pointer to the copy in progress, initially null.
 */
#include "engine/core/Object.h"

namespace gyrix {

thread_local CloneFixups* CloneFixups::current_ = nullptr;

} // namespace gyrix
