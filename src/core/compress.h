#pragma once

#include "core/stream.h"

#include <cstdint>
#include <vector>

namespace orv {

// The frame compression of every connection: 4 bytes of uncompressed length (unsigned,
// little-endian) followed by one zlib stream of the whole content.

// Replaces the content of `stream` by its compressed form and returns compressed size /
// uncompressed size; an empty stream is left alone and gives -1. Level 2 means the library's
// default level (the only one the program uses); other values are zlib levels 0-9.
double CompressStream(TMemoryStream &stream, int level = 2);

// Replaces the content by the first n inflated bytes (n = the length prefix) and rewinds. A
// stream that inflates to more than n, or ends without a final block after n bytes, is fine.
// Throws EStreamError when the data is truncated or corrupt before n bytes.
void DecompressStream(TMemoryStream &stream);

// The same on plain byte vectors, for the frame codec. `maxSize` bounds the declared length so
// that a hostile prefix cannot make the receiver allocate gigabytes.
std::vector<uint8_t> CompressBytes(const uint8_t *data, size_t size);
bool DecompressBytes(const uint8_t *data, size_t size, std::vector<uint8_t> &out,
                     size_t maxSize = 64u << 20);

} // namespace orv
