/*
 * Compiles the one instantiation of the chain that Chain.h declares extern.
 */
#include "reference/Chain.h"

namespace oxbloom
{
template class BasicChain<reference::NoiseGenerator, reference::DriveStage>;
} // namespace oxbloom
