#pragma once

#include "model/productitem.h"

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace orv::sim {

// The simulator's market news: now and then a headline about a product's current price,
// in Chinese and in English, the newest first. The feed documents are RSS 2.0 in UTF-8: the
// Chinese one dates its items as "March 5, 2026 10:15:00" (local time), the English one as
// RFC 822 with the local offset, so a client meets both forms.
class NewsDesk
{
public:
    struct Story
    {
        int64_t Time = 0; // Unix seconds
        int Serial = 0;
        std::string TitleZh, TitleEn, TextZh, TextEn; // UTF-8; the texts are HTML
    };
    static constexpr size_t kMaxStories = 20;

    explicit NewsDesk(uint64_t seed);

    // Writes a story about one of `products` (those with a price) dated `unixTime`; nothing
    // when none has a price.
    void Publish(const std::vector<TProductItem> &products, int64_t unixTime);
    const std::deque<Story> &Stories() const { return m_stories; }

    // The RSS document of the Chinese or the English feed.
    std::string FeedXml(bool chinese) const;

private:
    std::mt19937_64 m_rng;
    std::deque<Story> m_stories; // newest first
    int m_serial = 0;
};

} // namespace orv::sim
