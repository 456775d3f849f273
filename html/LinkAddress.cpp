#include "html/LinkAddress.h"

#include <array>
#include <string_view>

#include "model/SheetNotes.h"

namespace {

bool IsSchemeStart(char16_t c)
{
    return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
}

bool IsSchemeChar(char16_t c)
{
    return IsSchemeStart(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c;
}

} // namespace

std::u16string SafeLinkAddress(const std::u16string& address)
{
    // What a browser's URL parser does first: trim C0 controls and spaces,
    // drop tabs and line breaks anywhere ("java\tscript:" is "javascript:").
    size_t first = 0, last = address.size();
    while (first < last && address[first] <= u' ')
        ++first;
    while (last > first && address[last - 1] <= u' ')
        --last;
    std::u16string clean;
    clean.reserve(last - first);
    for (size_t i = first; i < last; ++i) {
        const char16_t c = address[i];
        if (c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        if (c < u' ' || c == 0x7F)
            return {}; // no address of a real link holds other control characters
        clean.push_back(c);
    }
    if (clean.empty())
        return {};

    // A scheme is letters, digits, "+", "-", "." from a letter up to the
    // first ":"; without one the address is relative.
    size_t colon = 0;
    if (IsSchemeStart(clean[0])) {
        colon = 1;
        while (colon < clean.size() && IsSchemeChar(clean[colon]))
            ++colon;
    }
    if (colon == 0 || colon >= clean.size() || clean[colon] != u':')
        return clean;
    std::u16string scheme;
    for (size_t i = 0; i < colon; ++i)
        scheme.push_back(Lower(clean[i]));
    static constexpr std::array<std::u16string_view, 5> allowed = {u"http", u"https", u"ftp", u"mailto", u"file"};
    for (const std::u16string_view name : allowed)
        if (scheme == name)
            return clean;
    return {};
}

std::u16string LinkHref(const THyperlink& link)
{
    if (link.Address.empty())
        return {};
    std::u16string href = SafeLinkAddress(link.Address);
    if (!href.empty() && !link.Location.empty())
        href += u'#' + link.Location;
    return href;
}
