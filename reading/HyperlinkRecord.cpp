#include "reading/HyperlinkRecord.h"

#include <array>
#include <cstring>

#include "platform/CodePage.h"

namespace {

// A bounded walk over a record body: every read checks what is left, and a
// failed read leaves the walk failed for good.
class TBodyWalk {
public:
    TBodyWalk(const uint8_t* body, size_t size) : FBody(body), FSize(size) {}

    bool Ok() const { return FOk; }
    size_t Remaining() const { return FOk ? FSize - FPos : 0; }

    uint32_t Number(size_t bytes)
    {
        if (!Take(bytes))
            return 0;
        uint32_t value = 0;
        for (size_t i = 0; i < bytes; ++i)
            value |= uint32_t(FBody[FPos - bytes + i]) << (8 * i);
        return value;
    }
    const uint8_t* Bytes(size_t count) { return Take(count) ? FBody + FPos - count : nullptr; }
    void Skip(size_t count) { Take(count); }

    // `count` UTF-16 code units, cut at the first NUL.
    std::u16string Utf16(size_t count)
    {
        if (count > Remaining() / 2) {
            FOk = false;
            return {};
        }
        std::u16string text;
        text.reserve(count);
        for (size_t i = 0; i < count; ++i)
            text.push_back(char16_t(Number(2)));
        return text.substr(0, text.find(u'\0'));
    }

    // A HyperlinkString: a 32-bit count of code units (the terminating NUL
    // included), then the units.
    std::u16string HyperlinkString() { return Utf16(Number(4)); }

private:
    bool Take(size_t count)
    {
        if (!FOk || count > FSize - FPos) {
            FOk = false;
            return false;
        }
        FPos += count;
        return true;
    }
    const uint8_t* FBody;
    size_t FSize;
    size_t FPos = 0;
    bool FOk = true;
};

using TClsid = std::array<uint8_t, 16>;

// {79EAC9E0-BAF9-11CE-8C82-00AA004BA90B} and {00000303-0000-0000-C000-000000000046} as stored.
constexpr TClsid UrlMonikerClsid = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                    0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr TClsid FileMonikerClsid = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

enum : uint32_t {
    HasMoniker = 0x01,
    HasLocation = 0x08,
    HasDisplayName = 0x10,
    HasGuid = 0x20,
    HasCreationTime = 0x40,
    HasFrameName = 0x80,
    MonikerSavedAsString = 0x100,
};

// A path with "\" as separators, as a link: "/"-separated; a drive or UNC
// path becomes a file: URL, so that a browser does not take "C:" for a scheme.
std::u16string PathAddress(std::u16string path)
{
    for (char16_t& c : path)
        if (c == u'\\')
            c = u'/';
    if (path.size() >= 2 && path[0] == u'/' && path[1] == u'/')
        return u"file:" + path;
    if (path.size() >= 2 && path[1] == u':' && ((path[0] | 0x20) >= u'a' && (path[0] | 0x20) <= u'z'))
        return u"file:///" + path;
    return path;
}

// Whether a moniker saved as a string is a URL rather than a path: a scheme
// of two or more letters before its first ":" (one letter is a drive).
bool HasUrlScheme(const std::u16string& text)
{
    size_t i = 0;
    while (i < text.size() && ((text[i] | 0x20) >= u'a' && (text[i] | 0x20) <= u'z'))
        ++i;
    return i >= 2 && i < text.size() && text[i] == u':';
}

// The moniker of [MS-OSHARED] 2.3.7.2: a class id, then a URL or file moniker.
bool ReadMoniker(TBodyWalk& walk, THyperlink& link)
{
    const uint8_t* clsid = walk.Bytes(16);
    if (!clsid)
        return false;
    if (std::memcmp(clsid, UrlMonikerClsid.data(), 16) == 0) {
        const uint32_t length = walk.Number(4); // bytes, the optional fields after the URL included
        if (!walk.Ok() || length > walk.Remaining())
            return false;
        link.Kind = THyperlink::TKind::Url;
        link.Address = walk.Utf16(length / 2);
        return walk.Ok();
    }
    if (std::memcmp(clsid, FileMonikerClsid.data(), 16) == 0) {
        const uint32_t parentSteps = walk.Number(2);
        const uint32_t ansiLength = walk.Number(4);
        const uint8_t* ansi = walk.Bytes(ansiLength);
        walk.Skip(2 + 2 + 16 + 4); // end server, version, reserved
        const uint32_t extraSize = walk.Number(4);
        if (!walk.Ok() || !ansi)
            return false;
        std::u16string path;
        if (extraSize > 0) {
            const uint32_t pathBytes = walk.Number(4);
            walk.Skip(2); // key value
            path = walk.Utf16(pathBytes / 2);
        } else {
            std::string bytes(reinterpret_cast<const char*>(ansi), ansiLength);
            path = AnsiToWide(bytes.substr(0, bytes.find('\0')));
        }
        if (!walk.Ok())
            return false;
        std::u16string up;
        for (uint32_t i = 0; i < parentSteps && i < 256; ++i)
            up += u"../";
        link.Kind = THyperlink::TKind::File;
        link.Address = up + PathAddress(path);
        return true;
    }
    return false; // composite, item and other monikers
}

// Rows and columns of a Ref8; false for an empty range or a column past IV.
bool ReadRef8(TBodyWalk& walk, TRangeRect& range)
{
    range.FirstRow = uint16_t(walk.Number(2));
    range.LastRow = uint16_t(walk.Number(2));
    const uint32_t firstCol = walk.Number(2), lastCol = walk.Number(2);
    range.FirstCol = uint8_t(firstCol);
    range.LastCol = uint8_t(lastCol);
    return walk.Ok() && range.FirstRow <= range.LastRow && firstCol <= lastCol && lastCol <= 255;
}

} // namespace

bool ReadHyperlinkRecord(const uint8_t* body, size_t size, THyperlink& link)
{
    TBodyWalk walk(body, size);
    link = {};
    if (!ReadRef8(walk, link.Range))
        return false;
    walk.Skip(16 + 4); // class id of the hyperlink object, stream version
    const uint32_t flags = walk.Number(4);
    if (flags & HasDisplayName)
        walk.HyperlinkString(); // the cell's text shows instead
    if (flags & HasFrameName)
        walk.HyperlinkString();
    if (flags & HasMoniker) {
        if (flags & MonikerSavedAsString) {
            const std::u16string text = walk.HyperlinkString();
            link.Kind = HasUrlScheme(text) ? THyperlink::TKind::Url : THyperlink::TKind::File;
            link.Address = link.Kind == THyperlink::TKind::Url ? text : PathAddress(text);
        } else if (!ReadMoniker(walk, link)) {
            return false;
        }
    }
    if (flags & HasLocation)
        link.Location = walk.HyperlinkString();
    if (!(flags & HasMoniker))
        link.Kind = THyperlink::TKind::Location;
    return walk.Ok() && (!link.Address.empty() || !link.Location.empty());
}

bool ReadHyperlinkTooltip(const uint8_t* body, size_t size, TRangeRect& range, std::u16string& tooltip)
{
    TBodyWalk walk(body, size);
    walk.Skip(2); // the record id again
    if (!ReadRef8(walk, range))
        return false;
    tooltip = walk.Utf16(walk.Remaining() / 2);
    return true;
}
