#pragma once

#include "core/collectionitem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// A title picture as stored in the distribution file: the bytes and their format. The widget
// layer decodes them; here they are only kept.
struct TDistPicture
{
    enum class Format { None, Gif, Jpeg, Bitmap };
    Format format = Format::None;
    std::vector<uint8_t> bytes;

    bool Empty() const { return bytes.empty(); }
};

// What differs between installations: product name, dealer names and pages, the five trading
// servers with their two addresses and ports, the chart-history hosts, registration and payment
// pages, two title pictures and the About text. Read at start from "Distribution.dst".
class TSoftDistribution : public TRecord<TSoftDistribution, TCollectionItemEx>
{
public:
    static constexpr const char *kClassName = "TSoftDistribution";

    std::string AdminUpdateFile;
    std::string ClientUpdateFile;
    std::string CompanyName;
    std::string CompHomepage;
    std::string CompShortName;
    int32_t CustPayType = 0;
    std::string CustPayUrl;
    std::string DataHost;
    std::string DataHost2;
    int32_t DataPort = 0;
    int32_t DataPort2 = 0;
    std::string ImgCompTitleClassName;
    std::string ImgSoftTitleClassName;
    std::string ManageUpdateFile;
    std::string SoftHelpUrl;
    std::string SoftName;
    std::string SoftStatement;
    int32_t TickHPort = 0, TickHPort2 = 0, TickHPort3 = 0, TickHPort4 = 0, TickHPort5 = 0;
    int32_t TickPort = 0, TickPort2 = 0, TickPort3 = 0, TickPort4 = 0, TickPort5 = 0;
    std::string TradeHost;
    std::string TradeHost2;
    std::string TradeHost2B;
    std::string TradeHost3;
    std::string TradeHost3B;
    std::string TradeHost4;
    std::string TradeHost4B;
    std::string TradeHost5;
    std::string TradeHost5B;
    std::string TradeHostB;
    std::string TradeHostName, TradeHostName2, TradeHostName3, TradeHostName4, TradeHostName5;
    int32_t TradePort = 0, TradePort2 = 0, TradePort3 = 0, TradePort4 = 0, TradePort5 = 0;
    std::string UpdateHost;
    int32_t UpdatePort = 0;
    int32_t UserRegType = 0;
    std::string UserRegUrl;

    // Not serialised.
    TDistPicture SoftTitlePicture;
    TDistPicture CompTitlePicture;

    static void DeclareFields(FieldTableBuilder<TSoftDistribution> &f);

    // Reads the record and both pictures. False with `error` naming the file when the file is
    // missing, unreadable, or its record or picture data is damaged.
    bool LoadFromFile(const std::string &path, std::string &error);
    // Writes the file layout: record, then length and bytes of each picture.
    bool SaveToFile(const std::string &path, std::string &error) const;

    // The format of a picture class tag ("TGIFImage", "TJPEGImage", "TBitmap", case ignored).
    static TDistPicture::Format FormatOfTag(const std::string &tag);

    // Server n (1 to 5): first and second trade address, trade and tick port, display name.
    struct Server
    {
        std::string host, hostB, name;
        int32_t tradePort = 0, tickPort = 0;
    };
    Server ServerAt(int n) const;
};

} // namespace orv
