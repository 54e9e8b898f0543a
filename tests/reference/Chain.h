// The audio chain as the engine first ran it: the chain's steps (processor/BasicChain.h) on the
// plain noise generator and drive stage in this folder, kept unchanged as a baseline and an
// oracle.
#pragma once

#include "processor/BasicChain.h"
#include "reference/DriveStage.h"
#include "reference/NoiseGenerator.h"

namespace oxbloom::reference
{
using Chain = BasicChain<NoiseGenerator, DriveStage>;
} // namespace oxbloom::reference

namespace oxbloom
{
extern template class BasicChain<reference::NoiseGenerator, reference::DriveStage>;
} // namespace oxbloom
