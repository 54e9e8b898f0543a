// The "Age" drive's fixed numbers, the same for every implementation of it (the engine's, High's
// oversampled one, and the plain one the tests hold them to).
#pragma once

namespace oxbloom::drive
{
inline constexpr float maxAge = 30.0f;
inline constexpr float cutoffHz = 600.0f;
// 2 / 3.14: the saturator's scaling, kept as the sound was tuned with it (not 2 / pi).
inline constexpr double saturatorScale = 0.6369426751592356;
} // namespace oxbloom::drive
