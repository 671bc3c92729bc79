#include "core/compress.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace orv {

namespace {

std::vector<uint8_t> Deflate(const uint8_t *data, size_t size, int level)
{
    uLongf bound = compressBound(uLong(size));
    std::vector<uint8_t> out(4 + bound);
    uint32_t len = uint32_t(size);
    std::memcpy(out.data(), &len, 4);
    if (compress2(out.data() + 4, &bound, data, uLong(size), level) != Z_OK)
        throw EStreamError("Compression error");
    out.resize(4 + bound);
    return out;
}

} // namespace

std::vector<uint8_t> CompressBytes(const uint8_t *data, size_t size)
{
    return Deflate(data, size, Z_DEFAULT_COMPRESSION);
}

bool DecompressBytes(const uint8_t *data, size_t size, std::vector<uint8_t> &out, size_t maxSize)
{
    out.clear();
    if (size < 4)
        return false;
    uint32_t len;
    std::memcpy(&len, data, 4);
    if (len > maxSize)
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef *>(data + 4);
    zs.avail_in = uInt(size - 4);
    // The output grows with what really inflates instead of trusting the prefix up front, so a
    // hostile length costs no more memory than the data itself can produce. The frame is the
    // first `len` inflated bytes: a stream that goes on past them, or that a sender flushed
    // without a final block, still gives them. Only a stream that cannot give them is corrupt.
    int rc = Z_OK;
    size_t produced = 0;
    while (produced < len) {
        if (produced == out.size()) {
            size_t grow = std::min<size_t>(len - out.size(), std::max<size_t>(out.size(), 65536));
            out.resize(out.size() + grow);
        }
        zs.next_out = out.data() + produced;
        zs.avail_out = uInt(out.size() - produced);
        rc = inflate(&zs, Z_SYNC_FLUSH);
        produced = zs.total_out;
        if (rc != Z_OK)
            break; // the end, corrupt data, or input exhausted before the end
    }
    // The rest of the stream is inflated into a scratch buffer only to see that it is sound:
    // a damaged byte may well still give n bytes (often more), and only the rest of the data
    // or its checksum shows it. Running out of input is fine (no final block, or the
    // checksum cut off); the check stops after as many bytes again as the frame, at least
    // 1 MiB, so a stream that inflates far beyond n costs bounded work.
    bool corrupt = rc == Z_DATA_ERROR;
    if (produced == len && rc == Z_OK) {
        uint8_t scratch[16384];
        const uint64_t limit = uint64_t(len) + std::max<uint64_t>(len, 1u << 20);
        do {
            zs.next_out = scratch;
            zs.avail_out = sizeof scratch;
            rc = inflate(&zs, Z_SYNC_FLUSH);
        } while (rc == Z_OK && zs.total_out < limit);
        corrupt = rc == Z_DATA_ERROR || rc == Z_NEED_DICT;
    }
    inflateEnd(&zs);
    if (corrupt || produced != len) {
        out.clear();
        return false;
    }
    return true;
}

double CompressStream(TMemoryStream &stream, int level)
{
    size_t size = stream.Size();
    if (size == 0)
        return -1;
    int zlevel = level == 2 ? Z_DEFAULT_COMPRESSION : level;
    std::vector<uint8_t> out = Deflate(stream.Data(), size, zlevel);
    double ratio = double(out.size()) / double(size);
    stream.Assign(std::move(out));
    stream.SetPosition(stream.Size());
    return ratio;
}

void DecompressStream(TMemoryStream &stream)
{
    std::vector<uint8_t> out;
    if (!DecompressBytes(stream.Data(), stream.Size(), out, size_t(1) << 31))
        throw EStreamError("Decompression error: corrupt or truncated data");
    stream.Assign(std::move(out));
    stream.Rewind();
}

} // namespace orv
