// jpeglib.h included as JUCE includes it: after windows.h, inside a namespace.
#include <cstdio>
#include <type_traits>
#include <windows.h>

namespace jpeg
{
#define JPEG_INTERNALS
#include <jpeglib.h>
} // namespace jpeg

namespace helpers
{
using namespace jpeg;
using jpeg::boolean;
static_assert(std::is_same<boolean, unsigned char>::value, "boolean differs from the library's");
} // namespace helpers
