// How a film strip PNG lets a reader inflate one frame without the frames above it. The
// artwork tool writes it (FilmStripWriter.h); the editor reads it (FilmStripPixelData.h).
//
// - The zlib stream restarts at every frame boundary: a full flush after each frame's last row,
//   and each frame's first row filtered without the row above (filter None or Sub).
// - A private ancillary chunk, "oxFR", before the image data, holds, all big-endian 32-bit: the
//   frame count, the rows per frame (count x rows = the picture's height), and for each frame
//   the offset in the zlib stream (the IDAT chunks' data joined, its two header bytes counted)
//   where the frame's deflate data begins. A frame's data ends where the next one's begins; the
//   last frame's ends at the stream's four-byte Adler-32 trailer.
// - One IDAT chunk a frame, in order, the first also holding the zlib header and the last the
//   trailer, and IEND right after the last: a reader finds any frame's chunk from the index and
//   the first chunk's place, without reading the chunks before it.
//
// Any PNG reader reads the whole picture as it reads any other PNG.
#pragma once

namespace oxbloom::filmstrip
{
inline constexpr char indexChunkType[] = "oxFR";
inline constexpr unsigned int indexHeaderBytes = 8;
inline constexpr unsigned int zlibHeaderBytes = 2;
inline constexpr unsigned int zlibTrailerBytes = 4;
} // namespace oxbloom::filmstrip
