/*
 * Holds the one explicit instantiation that Chain.h's extern template declaration relies on.
 */
#include "processor/Chain.h"

namespace oxbloom
{
template class BasicChain<NoiseGenerator, DriveStage>;
} // namespace oxbloom
