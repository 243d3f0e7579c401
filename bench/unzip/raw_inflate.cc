// The near-limit for the extraction benchmark: raw inflate of deflate streams
// held in memory, one core, output into one reused buffer (no files, no CRC).
// Input: a file of [u64 little-endian length][stream bytes] records.
// Prints the best wall time of N passes in milliseconds and the bytes produced.
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: raw_inflate STREAMS [PASSES]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<const uint8_t*, size_t>> streams;
  for (size_t pos = 0; pos + 8 <= all.size();) {
    uint64_t length = 0;
    for (int i = 0; i < 8; ++i) length |= uint64_t{static_cast<uint8_t>(all[pos + i])} << (8 * i);
    pos += 8;
    streams.emplace_back(reinterpret_cast<const uint8_t*>(all.data()) + pos, length);
    pos += length;
  }
  const int passes = argc > 2 ? std::atoi(argv[2]) : 3;
  std::vector<uint8_t> out(256 * 1024);
  double best = 1e30;
  uint64_t produced = 0;
  for (int pass = 0; pass < passes; ++pass) {
    produced = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [data, size] : streams) {
      z_stream z = {};
      inflateInit2(&z, -MAX_WBITS);
      z.next_in = const_cast<Bytef*>(data);
      z.avail_in = static_cast<uInt>(size);
      int result = Z_OK;
      while (result == Z_OK) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        result = inflate(&z, Z_NO_FLUSH);
        produced += out.size() - z.avail_out;
      }
      inflateEnd(&z);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms < best) best = ms;
  }
  std::printf("%.1f %llu\n", best, static_cast<unsigned long long>(produced));
  return 0;
}
