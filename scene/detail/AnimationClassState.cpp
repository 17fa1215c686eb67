/*
 * Defines the special members in a place where Bundle is a complete type, which the unique_ptr
 * member needs to delete what it owns.
 */
#include "scene/detail/AnimationClassState.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Image.h"
#include "scene/animation/MemImageCache.h"
#include "scene/animation/SubAnimFrameCoords.h"

AnimationClassState::AnimationClassState() = default;
AnimationClassState::~AnimationClassState() = default;
AnimationClassState::AnimationClassState(AnimationClassState&&) noexcept = default;
AnimationClassState& AnimationClassState::operator=(AnimationClassState&&) noexcept = default;
