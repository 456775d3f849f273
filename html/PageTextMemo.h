// The page texts of cells, made once per page and thread: a shared text is
// the same for all its cells, and dates repeat.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Cell.h"
#include "platform/ByteBuffer.h"

class TVariant;

// Short texts of values in a table by a key (a format, a look) and the
// value's bits, each place holding the last value that came to it: a value
// met again finds its text with one comparison. Dates that follow each other
// take places that follow each other. The table starts small and grows
// fourfold (starting empty again) while it fills, up to a fixed size.
// TPlace has the members Key and Bits and whatever its texts need.
size_t ValuePlace(const void* key, uint64_t bits, size_t places);

template <class TPlace>
class TValueTable {
public:
    const TPlace* Find(const void* key, uint64_t bits) const
    {
        if (FPlaces.empty())
            return nullptr;
        const TPlace& place = FPlaces[ValuePlace(key, bits, FPlaces.size())];
        return place.Key == key && place.Bits == bits ? &place : nullptr;
    }
    // The place that now holds `key` and `bits`, for the caller to fill in.
    TPlace& Keep(const void* key, uint64_t bits)
    {
        if (FPlaces.empty() || (++FKept > FPlaces.size() / 2 && FPlaces.size() < kMostPlaces)) {
            FPlaces.assign(FPlaces.empty() ? kFirstPlaces : 4 * FPlaces.size(), TPlace{});
            FKept = 1;
        }
        TPlace& place = FPlaces[ValuePlace(key, bits, FPlaces.size())];
        place.Key = key;
        place.Bits = bits;
        return place;
    }

private:
    static constexpr size_t kFirstPlaces = 4096, kMostPlaces = 65536;
    std::vector<TPlace, TUninitializedAllocator<TPlace>> FPlaces; // a large table on huge pages
    size_t FKept = 0; // since the table was made
};

class TPageTextMemo {
public:
    // The page text of the store's text `slot`, or null when there is none
    // yet; Keep gives it one.
    const std::string* Text(uint32_t slot) const;
    void Keep(uint32_t slot, std::string_view text);
    // The same for a text held by a cell object, by its address.
    const std::string* Text(const TVariant* value) const;
    void Keep(const TVariant* value, std::string_view text);

    // Appends the kept text of the date `bits` under `format` and returns
    // true, or returns false.
    bool AppendDate(const std::string* format, uint64_t bits, std::string& piece) const;
    void KeepDate(const std::string* format, uint64_t bits, std::string_view text);

private:
    bool Full(std::string_view text) const { return FBytes + text.size() > kMaxBytes; }

    // Beyond this many bytes of texts, new ones are made for each cell again.
    static constexpr size_t kMaxBytes = size_t{16} << 20;
    size_t FBytes = 0;
    std::vector<std::string> FTexts; // by slot; empty until kept
    std::unordered_map<const TVariant*, std::string> FObjectTexts;

    struct TDate {
        const void* Key = nullptr; // the format
        uint64_t Bits = 0;
        uint8_t Length = 0;
        char Text[15]; // a longer text is made each time
    };
    static_assert(sizeof(TDate) == 32);
    TValueTable<TDate> FDates;
};

// Appends the page text of a cell whose number format is `format`: a text
// or a date from the memo when it has it; otherwise `make(out)` appends it,
// and a text or date is kept.
template <class TMake>
void AppendThroughMemo(TPageTextMemo& memo, std::string& out, const TStoredCell& cell, const std::string* format,
                       TMake make)
{
    const TVariant& value = cell.Value();
    const size_t start = out.size();
    if (value.IsWide() || value.IsString()) {
        const int64_t slot = cell.TextSlot();
        const std::string* known = slot >= 0 ? memo.Text(static_cast<uint32_t>(slot)) : memo.Text(&value);
        if (known) {
            out += *known;
            return;
        }
        make(out);
        const std::string_view text = std::string_view(out).substr(start);
        if (slot >= 0)
            memo.Keep(static_cast<uint32_t>(slot), text);
        else
            memo.Keep(&value, text);
    } else if (value.IsDate()) {
        const uint64_t bits = std::bit_cast<uint64_t>(value.AsDouble());
        if (memo.AppendDate(format, bits, out))
            return;
        make(out);
        memo.KeepDate(format, bits, std::string_view(out).substr(start));
    } else {
        make(out);
    }
}
