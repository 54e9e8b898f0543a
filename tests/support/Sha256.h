// SHA-256 of a byte range, as a lower-case hex string. The sound fixtures pin rendered audio by
// this digest; JUCE's own SHA-256 lives in a module the plug-in does not build.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace oxbloom::test
{
// Computes a SHA-256 digest piece by piece. add() gathers bytes into a 64-byte block, compress()
// folds each full block into the eight state words, and hex() pads the message and prints those
// words. The padding goes through add() as well, so hex() ends the hash: call it once, after the
// last add(), and use a new object for the next message.
class Sha256
{
public:
    void add(const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        totalBytes += numBytes;
        while (numBytes > 0)
        {
            // Takes what still fits in the block. With 60 bytes waiting and 10 arriving, 4
            // complete the block and 6 start the next.
            const size_t take = std::min(numBytes, block.size() - blockFill);
            std::memcpy(block.data() + blockFill, bytes, take);
            blockFill += take;
            bytes += take;
            numBytes -= take;
            if (blockFill == block.size())
            {
                compress();
                // Between calls blockFill stays in 0 to 63, so `take` is at least 1 and the loop
                // ends.
                blockFill = 0;
            }
        }
    }

    std::string hex()
    {
        // Read before padding, since add() counts the padding bytes in totalBytes too.
        const uint64_t bitLength = totalBytes * 8;
        const uint8_t one = 0x80;
        const uint8_t zero = 0;
        add(&one, 1);
        // Leaves exactly 8 bytes for the length. A 3-byte message gets the marker and 52 zeros; a
        // 60-byte one has no room left, so its zeros run on through a second block.
        while (blockFill != 56)
            add(&zero, 1);
        uint8_t length[8];
        // Most significant byte first: 3 bytes are 24 bits, stored as seven zeros and 0x18.
        for (int i = 0; i < 8; ++i)
            length[i] = static_cast<uint8_t>(bitLength >> (56 - 8 * i));
        // Fills the block to 64, which makes add() run the last compress() before the state is
        // read.
        add(length, 8);

        static const char* digits = "0123456789abcdef";
        std::string text;
        // High digit first with leading zeros kept, so the text is 64 characters long.
        for (auto word : state)
            for (int shift = 28; shift >= 0; shift -= 4)
                text += digits[(word >> shift) & 0xfu];
        return text;
    }

private:
    // n must be 1 to 31; at 0 the left shift would be by 32, which is undefined.
    static uint32_t rotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    void compress()
    {
        static constexpr uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
            0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
            0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
            0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
            0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
            0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
            0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
            0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
            0xc67178f2
        };

        uint32_t w[64];
        // Big-endian words whatever the machine's byte order. The casts come before the shifts
        // because a byte would otherwise promote to a signed int.
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<uint32_t>(block[4 * i]) << 24
                   | static_cast<uint32_t>(block[4 * i + 1]) << 16
                   | static_cast<uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
        // Each word draws on earlier ones, w[16] on w[0], w[1], w[9] and w[14], so they are filled
        // in ascending order. Sums wrap modulo 2^32, as the algorithm requires.
        for (int i = 16; i < 64; ++i)
        {
            const auto s0 =
                rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const auto s1 =
                rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }

        // The bindings name a copy, so `state` keeps its old value for the addition at the end.
        auto [a, b, c, d, e, f, g, h] = state;
        for (int i = 0; i < 64; ++i)
        {
            const auto s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
            // Bit by bit, e picks f where it is 1 and g where it is 0.
            const auto choice = (e & f) ^ (~e & g);
            const auto t1 = h + s1 + choice + k[i] + w[i];
            const auto s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
            const auto majority = (a & b) ^ (a & c) ^ (b & c);
            const auto t2 = s0 + majority;
            // Shifts from the far end, so each value is passed on before it is overwritten.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }

        const uint32_t next[8] = { a, b, c, d, e, f, g, h };
        // Adding to the previous state chains this block to those before it.
        for (size_t i = 0; i < state.size(); ++i)
            state[i] += next[i];
    }

    std::array<uint32_t, 8> state{ 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    std::array<uint8_t, 64> block{};
    // Bytes of `block` past this count are leftovers and get overwritten before the next
    // compress().
    size_t blockFill = 0;
    uint64_t totalBytes = 0;
};

inline std::string sha256Hex(const void* data, size_t numBytes)
{
    Sha256 hash;
    hash.add(data, numBytes);
    return hash.hex();
}
} // namespace oxbloom::test
