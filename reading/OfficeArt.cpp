#include "reading/OfficeArt.h"

#include <algorithm>
#include <functional>

#include "platform/LittleEndian.h"

namespace {

// The header every OfficeArt record starts with.
struct TArtRecord {
    uint16_t Version = 0;  // 0xF: a container
    uint16_t Instance = 0;
    uint16_t Type = 0;
    size_t Body = 0, End = 0; // the body's bytes in the joined data
};

constexpr int MaxDepth = 16;

enum : uint16_t {
    DggContainer = 0xF000,
    BStoreContainer = 0xF001,
    SpContainer = 0xF004,
    Fbse = 0xF007,
    Fopt = 0xF00B,
    ClientAnchor = 0xF010,
    BlipEmf = 0xF01A,
    BlipWmf = 0xF01B,
    BlipPict = 0xF01C,
    BlipJpeg = 0xF01D,
    BlipPng = 0xF01E,
    BlipDib = 0xF01F,
    BlipTiff = 0xF029,
    BlipJpegCmyk = 0xF02A,
    PibProperty = 0x0104,
};

// Calls `visit` for each record between `begin` and `end`; a length past
// `end` is cut to it, so every step moves on by at least the header.
void ForEachRecord(const std::string& bytes, size_t begin, size_t end,
                   const std::function<void(const TArtRecord&)>& visit)
{
    size_t at = begin;
    while (at <= end && end - at >= 8) {
        const uint16_t head = ReadU16(bytes, at);
        TArtRecord record;
        record.Version = head & 0x0F;
        record.Instance = head >> 4;
        record.Type = ReadU16(bytes, at + 2);
        const uint32_t length = ReadU32(bytes, at + 4);
        record.Body = at + 8;
        record.End = length > end - record.Body ? end : record.Body + length;
        visit(record);
        at = record.End;
    }
}

// Walks containers down to `MaxDepth`, calling `visit` for every record.
void WalkRecords(const std::string& bytes, size_t begin, size_t end, int depth,
                 const std::function<bool(const TArtRecord&)>& visit)
{
    ForEachRecord(bytes, begin, end, [&](const TArtRecord& record) {
        // `visit` returns false for a record whose insides it has taken itself.
        if (visit(record) && record.Version == 0x0F && depth < MaxDepth)
            WalkRecords(bytes, record.Body, record.End, depth + 1, visit);
    });
}

TPictureFormat FormatOfBlip(uint16_t type)
{
    switch (type) {
    case BlipEmf: return TPictureFormat::Emf;
    case BlipWmf: return TPictureFormat::Wmf;
    case BlipPict: return TPictureFormat::Pict;
    case BlipJpeg:
    case BlipJpegCmyk: return TPictureFormat::Jpeg;
    case BlipPng: return TPictureFormat::Png;
    case BlipDib: return TPictureFormat::Dib;
    case BlipTiff: return TPictureFormat::Tiff;
    default: return TPictureFormat::None;
    }
}

// An embedded BLIP: one or (odd instance) two 16-byte ids, then for a
// metafile a 34-byte header naming the stored size and the compression,
// for a bitmap a tag byte, then the picture.
TPicture ReadBlip(const std::string& bytes, const TArtRecord& blip)
{
    TPicture picture;
    const TPictureFormat format = FormatOfBlip(blip.Type);
    if (format == TPictureFormat::None)
        return picture;
    size_t at = blip.Body + ((blip.Instance & 1) ? 32 : 16);
    const bool metafile = format == TPictureFormat::Emf || format == TPictureFormat::Wmf || format == TPictureFormat::Pict;
    size_t size = 0;
    if (metafile) {
        if (blip.End < at || blip.End - at < 34)
            return picture;
        const uint32_t saved = ReadU32(bytes, at + 28);
        picture.Compressed = uint8_t(bytes[at + 32]) == 0x00;
        at += 34;
        size = std::min<size_t>(saved, blip.End - at);
    } else {
        at += 1;
        if (blip.End < at)
            return picture;
        size = blip.End - at;
    }
    picture.Format = format;
    picture.Bytes = bytes.substr(at, size);
    return picture;
}

// An FBSE: 36 bytes of fields, the name (its length at offset 33), then the
// embedded BLIP, when there is one.
TPicture ReadStoreEntry(const std::string& bytes, const TArtRecord& entry)
{
    TPicture picture;
    if (entry.End - entry.Body < 36)
        return picture;
    const size_t nameSize = uint8_t(bytes[entry.Body + 33]);
    const size_t blipAt = entry.Body + 36 + nameSize;
    if (blipAt >= entry.End)
        return picture;
    ForEachRecord(bytes, blipAt, entry.End, [&](const TArtRecord& blip) {
        if (picture.Format == TPictureFormat::None)
            picture = ReadBlip(bytes, blip);
    });
    return picture;
}

// The picture of a shape: the pib property of its FOPT and its client anchor.
bool ReadShape(const std::string& bytes, const TArtRecord& shape, TPlacedPicture& placed)
{
    bool hasPicture = false, hasAnchor = false;
    ForEachRecord(bytes, shape.Body, shape.End, [&](const TArtRecord& record) {
        if (record.Type == Fopt) {
            // The property table: 6 bytes each (id with flags, value); complex data after it.
            for (size_t i = 0, at = record.Body; i < record.Instance && record.End - at >= 6; ++i, at += 6) {
                if ((ReadU16(bytes, at) & 0x3FFF) == PibProperty) {
                    const uint32_t pib = ReadU32(bytes, at + 2);
                    if (pib >= 1 && pib <= 0x7FFFFFFF) {
                        placed.Picture = int(pib - 1);
                        hasPicture = true;
                    }
                }
            }
        } else if (record.Type == ClientAnchor && record.End - record.Body >= 18) {
            const size_t at = record.Body + 2; // flags first
            TPictureAnchor& a = placed.Anchor;
            a.FirstCol = ReadU16(bytes, at);
            a.FirstColOffset = ReadU16(bytes, at + 2);
            a.FirstRow = ReadU16(bytes, at + 4);
            a.FirstRowOffset = ReadU16(bytes, at + 6);
            a.LastCol = ReadU16(bytes, at + 8);
            a.LastColOffset = ReadU16(bytes, at + 10);
            a.LastRow = ReadU16(bytes, at + 12);
            a.LastRowOffset = ReadU16(bytes, at + 14);
            hasAnchor = true;
        }
    });
    return hasPicture && hasAnchor;
}

} // namespace

std::vector<TPicture> ReadPictureStore(const std::string& drawingGroup)
{
    std::vector<TPicture> pictures;
    WalkRecords(drawingGroup, 0, drawingGroup.size(), 0, [&](const TArtRecord& record) {
        if (record.Type != BStoreContainer)
            return record.Type == DggContainer;
        ForEachRecord(drawingGroup, record.Body, record.End, [&](const TArtRecord& entry) {
            if (entry.Type == Fbse)
                pictures.push_back(ReadStoreEntry(drawingGroup, entry));
            else
                pictures.push_back(ReadBlip(drawingGroup, entry)); // a BLIP stored in the container itself
        });
        return false;
    });
    return pictures;
}

std::vector<TPlacedPicture> ReadPlacedPictures(const std::string& drawing)
{
    std::vector<TPlacedPicture> placed;
    WalkRecords(drawing, 0, drawing.size(), 0, [&](const TArtRecord& record) {
        if (record.Type != SpContainer)
            return true;
        TPlacedPicture picture;
        if (ReadShape(drawing, record, picture))
            placed.push_back(picture);
        return false;
    });
    return placed;
}
