#include "core/compress.h"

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
    if (size < 4)
        return false;
    uint32_t len;
    std::memcpy(&len, data, 4);
    if (len > maxSize)
        return false;
    out.resize(len);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef *>(data + 4);
    zs.avail_in = uInt(size - 4);
    // One spare byte shows whether the stream holds more than the prefix says.
    uint8_t spare;
    zs.next_out = len ? out.data() : &spare;
    zs.avail_out = len ? uInt(len) : 1;
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    if (rc == Z_BUF_ERROR && len && produced == len) {
        // Output full: check that the stream really ends here.
        zs.next_out = &spare;
        zs.avail_out = 1;
        rc = inflate(&zs, Z_FINISH);
        produced = zs.total_out;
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
