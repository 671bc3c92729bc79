/*
 * Reads and writes the distribution file: a serialised record of at most 8192 bytes, then the
 * software title picture and the company title picture, each as a 32-bit length and its bytes.
 * DeclareFields binds the serialised names to the members that ReadObjectFromBuf and Encode use.
 * LoadFromFile decodes into a temporary and copies it over *this only when the record and both
 * pictures were read, so a failed load leaves the object unchanged. The tag fields of the record
 * choose each picture's format. ServerAt gathers the numbered trade fields of one server.
 */
#include "app/softdistribution.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace orv {

// Every member except the two pictures is bound here.
void TSoftDistribution::DeclareFields(FieldTableBuilder<TSoftDistribution> &f)
{
    using T = TSoftDistribution;
    f.Str("AdminUpdateFile", &T::AdminUpdateFile).Str("ClientUpdateFile", &T::ClientUpdateFile);
    f.Str("CompanyName", &T::CompanyName).Str("CompHomepage", &T::CompHomepage);
    f.Str("CompShortName", &T::CompShortName).Int("CustPayType", &T::CustPayType);
    f.Str("CustPayUrl", &T::CustPayUrl).Str("DataHost", &T::DataHost);
    f.Str("DataHost2", &T::DataHost2).Int("DataPort", &T::DataPort);
    f.Int("DataPort2", &T::DataPort2);
    f.Str("ImgCompTitleClassName", &T::ImgCompTitleClassName);
    f.Str("ImgSoftTitleClassName", &T::ImgSoftTitleClassName);
    f.Str("ManageUpdateFile", &T::ManageUpdateFile).Str("SoftHelpUrl", &T::SoftHelpUrl);
    f.Str("SoftName", &T::SoftName).Str("SoftStatement", &T::SoftStatement);
    f.Int("TickHPort", &T::TickHPort).Int("TickHPort2", &T::TickHPort2);
    f.Int("TickHPort3", &T::TickHPort3).Int("TickHPort4", &T::TickHPort4);
    f.Int("TickHPort5", &T::TickHPort5);
    f.Int("TickPort", &T::TickPort).Int("TickPort2", &T::TickPort2);
    f.Int("TickPort3", &T::TickPort3).Int("TickPort4", &T::TickPort4);
    f.Int("TickPort5", &T::TickPort5);
    f.Str("TradeHost", &T::TradeHost).Str("TradeHost2", &T::TradeHost2);
    f.Str("TradeHost2B", &T::TradeHost2B).Str("TradeHost3", &T::TradeHost3);
    f.Str("TradeHost3B", &T::TradeHost3B).Str("TradeHost4", &T::TradeHost4);
    f.Str("TradeHost4B", &T::TradeHost4B).Str("TradeHost5", &T::TradeHost5);
    f.Str("TradeHost5B", &T::TradeHost5B).Str("TradeHostB", &T::TradeHostB);
    f.Str("TradeHostName", &T::TradeHostName).Str("TradeHostName2", &T::TradeHostName2);
    f.Str("TradeHostName3", &T::TradeHostName3).Str("TradeHostName4", &T::TradeHostName4);
    f.Str("TradeHostName5", &T::TradeHostName5);
    f.Int("TradePort", &T::TradePort).Int("TradePort2", &T::TradePort2);
    f.Int("TradePort3", &T::TradePort3).Int("TradePort4", &T::TradePort4);
    f.Int("TradePort5", &T::TradePort5);
    f.Str("UpdateHost", &T::UpdateHost).Int("UpdatePort", &T::UpdatePort);
    f.Int("UserRegType", &T::UserRegType).Str("UserRegUrl", &T::UserRegUrl);
}

namespace {

// The largest record accepted on save and the most bytes offered to the decoder on load.
constexpr size_t kRecordLimit = 8192;

struct FileCloser
{
    void operator()(FILE *f) const { std::fclose(f); }
};

// Case folding covers ASCII letters only, by subtracting 32 from a–z, so "tgifimage" matches
// "TGIFImage".
bool SameTagNoCase(const std::string &a, const char *b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Reads one picture at `pos`: a signed 32-bit length, then that many bytes. Fewer than four
// bytes left means there is no picture. False when the length runs past the end of the file.
bool ReadPicture(const std::vector<uint8_t> &data, size_t &pos, TDistPicture::Format format,
                 TDistPicture &out)
{
    // Cleared first so that an absent picture is left with no bytes and format None.
    out = {};
    if (data.size() - pos < 4) {
        // Moving pos to the end also makes the following picture read as absent.
        pos = data.size();
        return true;
    }
    int32_t len = 0;
    std::memcpy(&len, data.data() + pos, 4);
    pos += 4;
    // A zero or negative length carries no bytes, and the picture stays empty.
    if (len <= 0)
        return true;
    // Compared as size_t only after negative lengths were ruled out.
    if (size_t(len) > data.size() - pos)
        return false;
    // An unknown tag skips the bytes, but pos still advances, so the next picture stays aligned.
    if (format != TDistPicture::Format::None) {
        out.format = format;
        out.bytes.assign(data.begin() + long(pos), data.begin() + long(pos) + len);
    }
    pos += size_t(len);
    return true;
}

} // namespace

TDistPicture::Format TSoftDistribution::FormatOfTag(const std::string &tag)
{
    if (SameTagNoCase(tag, "TGIFImage"))
        return TDistPicture::Format::Gif;
    if (SameTagNoCase(tag, "TJPEGImage"))
        return TDistPicture::Format::Jpeg;
    if (SameTagNoCase(tag, "TBitmap"))
        return TDistPicture::Format::Bitmap;
    return TDistPicture::Format::None;
}

bool TSoftDistribution::LoadFromFile(const std::string &path, std::string &error)
{
    // The deleter closes the file on every early return.
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "Cannot open the distribution file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0)
        data.insert(data.end(), buf, buf + n);
    // ferror tells a read failure apart from the normal end of the file.
    if (std::ferror(f.get())) {
        error = "Cannot read the distribution file \"" + path + "\"";
        return false;
    }

    // The record is decoded from the file's own bytes (at most the first 8192): a file that
    // is too short for a whole record is damaged, not a record of empty values.
    TSoftDistribution loaded;
    uint32_t used = 0;
    const uint32_t limit = uint32_t(std::min(data.size(), kRecordLimit));
    // `used` is the number of bytes the record took, and the pictures start there.
    if (data.empty() || !loaded.ReadObjectFromBuf(data.data(), limit, used)) {
        error = "The distribution file \"" + path + "\" is damaged: its record cannot be read";
        return false;
    }
    size_t pos = used;
    // Software title first, then company title: the order SaveToFile writes.
    if (!ReadPicture(data, pos, FormatOfTag(loaded.ImgSoftTitleClassName),
                     loaded.SoftTitlePicture) ||
        !ReadPicture(data, pos, FormatOfTag(loaded.ImgCompTitleClassName),
                     loaded.CompTitlePicture)) {
        error = "The distribution file \"" + path + "\" is damaged: a title picture is cut short";
        return false;
    }
    *this = loaded;
    return true;
}

bool TSoftDistribution::SaveToFile(const std::string &path, std::string &error) const
{
    std::vector<uint8_t> out = Encode();
    // LoadFromFile offers the decoder only the first 8192 bytes, so a larger record could not be
    // read back.
    if (out.size() > kRecordLimit) {
        error = "The distribution record is larger than 8192 bytes";
        return false;
    }
    // The length is written even for an empty picture; a 0 reads back as empty. The format is not
    // written: on load it comes from the tag fields.
    for (const TDistPicture *p : {&SoftTitlePicture, &CompTitlePicture}) {
        int32_t len = int32_t(p->bytes.size());
        uint8_t b[4];
        std::memcpy(b, &len, 4);
        out.insert(out.end(), b, b + 4);
        out.insert(out.end(), p->bytes.begin(), p->bytes.end());
    }
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    // A short write counts as failure.
    if (!f || std::fwrite(out.data(), 1, out.size(), f.get()) != out.size()) {
        error = "Cannot write the distribution file \"" + path + "\"";
        return false;
    }
    // The file is released and closed here so that an error from the final flush is seen. The
    // deleter would ignore it.
    if (std::fclose(f.release()) != 0) {
        error = "Cannot write the distribution file \"" + path + "\"";
        return false;
    }
    return true;
}

TSoftDistribution::Server TSoftDistribution::ServerAt(int n) const
{
    // Server 1 uses the fields without a number. Any n outside 1 to 5 gives an empty Server.
    switch (n) {
    case 1:
        return {TradeHost, TradeHostB, TradeHostName, TradePort, TickPort};
    case 2:
        return {TradeHost2, TradeHost2B, TradeHostName2, TradePort2, TickPort2};
    case 3:
        return {TradeHost3, TradeHost3B, TradeHostName3, TradePort3, TickPort3};
    case 4:
        return {TradeHost4, TradeHost4B, TradeHostName4, TradePort4, TickPort4};
    case 5:
        return {TradeHost5, TradeHost5B, TradeHostName5, TradePort5, TickPort5};
    default:
        return {};
    }
}

} // namespace orv
