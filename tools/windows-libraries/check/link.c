/* Calls into every library the Windows build links. */
#include <stdio.h> /* before jpeglib.h, which needs FILE */

#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#include <sndfile.h>
#include <zlib.h>

int main(int argc, char **argv)
{
    /* For reading, libsndfile expects the format field to be zero, except for raw files. */
    SF_INFO info = {0};
    SNDFILE *file = sf_open(argc > 1 ? argv[1] : "missing.wav", SFM_READ, &info);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    struct jpeg_decompress_struct jpeg;
    struct jpeg_error_mgr error;
    unsigned char packed[64];
    uLongf packed_size = sizeof packed;
    struct libdeflate_decompressor *inflater = libdeflate_alloc_decompressor();

    libdeflate_free_decompressor(inflater);
    /* The error manager must be in place first, because creating the decompressor reports its
       failures through it. */
    jpeg.err = jpeg_std_error(&error);
    jpeg_CreateDecompress(&jpeg, JPEG_LIB_VERSION, sizeof jpeg);
    jpeg_destroy_decompress(&jpeg);
    png_destroy_read_struct(&png, NULL, NULL);
    if (file != NULL)
        sf_close(file);
    /* The exit code depends on this call alone. It packs the 7 letters at level 9; packed_size
       goes in as the buffer's 64 bytes and comes back as the compressed length. */
    return compress2(packed, &packed_size, (const Bytef *) "oxbloom", 7, 9) == Z_OK ? 0 : 1;
}
