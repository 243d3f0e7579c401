// Decoders of the compression methods the reader accepts. Each reads the whole
// entry from `in` and writes to `out`; the legacy ones stop at `size` bytes, as
// their streams carry no end mark.
#ifndef TRANSFER_ZIP_DECODERS_H_
#define TRANSFER_ZIP_DECODERS_H_

#include <cstdint>

#include "transfer/byte_stream.h"

namespace installer {

DecodeStatus CopyStored(ByteSource& in, ByteSink& out);
// Raw deflate (no zlib header), through zlib.
DecodeStatus InflateRaw(ByteSource& in, ByteSink& out);
// Method 1: LZW with 9- to 13-bit codes and partial clearing.
DecodeStatus Unshrink(ByteSource& in, ByteSink& out, uint64_t size);
// Methods 2-5: follower sets and a run/copy expander; factor 1-4.
DecodeStatus Unreduce(ByteSource& in, ByteSink& out, uint64_t size, int factor);
// Method 6: Shannon-Fano coded sliding dictionary; `flags` are the entry's
// general-purpose flags (bit 1: 8 KiB dictionary, bit 2: literal tree).
DecodeStatus Explode(ByteSource& in, ByteSink& out, uint64_t size, uint16_t flags);

}  // namespace installer

#endif  // TRANSFER_ZIP_DECODERS_H_
