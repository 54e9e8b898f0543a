// The engine's audio chain: the chain's steps (BasicChain.h) on the engine's own noise generator
// and drive stage.
#pragma once

#include "processor/BasicChain.h"
#include "processor/DriveStage.h"
#include "processor/NoiseGenerator.h"

namespace oxbloom
{
using Chain = BasicChain<NoiseGenerator, DriveStage>;
extern template class BasicChain<NoiseGenerator, DriveStage>;
} // namespace oxbloom
