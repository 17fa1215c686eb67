#include "scene/detail/AnimationClassState.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "scene/MemImageCache.h"
#include "scene/SubAnimFrameCoords.h"

AnimationClassState::AnimationClassState() = default;
AnimationClassState::~AnimationClassState() = default;
AnimationClassState::AnimationClassState(AnimationClassState&&) noexcept = default;
AnimationClassState& AnimationClassState::operator=(AnimationClassState&&) noexcept = default;
