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
    // hostile length costs no more memory than the data itself can produce.
    int rc = Z_OK;
    size_t produced = 0;
    for (;;) {
        if (produced == out.size()) {
            if (out.size() == len) {
                // Output full: check that the stream really ends here (one spare byte shows
                // whether it holds more than the prefix says).
                uint8_t spare;
                zs.next_out = &spare;
                zs.avail_out = 1;
                rc = inflate(&zs, Z_FINISH);
                produced = zs.total_out;
                break;
            }
            size_t grow = std::min<size_t>(len - out.size(), std::max<size_t>(out.size(), 65536));
            out.resize(out.size() + grow);
        }
        zs.next_out = out.data() + produced;
        zs.avail_out = uInt(out.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = zs.total_out;
        if (rc != Z_OK)
            break; // the end, corrupt data, or input exhausted before the end
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced != len) {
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
