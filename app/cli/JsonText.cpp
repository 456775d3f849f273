/*
 * Builds the JSON text of the batch report. JsonString quotes arbitrary bytes: it checks each
 * position with Utf8SequenceLength so that well-formed UTF-8 passes through and every other byte
 * becomes a replacement escape. JsonStringToken cuts a quoted string back out of a line exactly as
 * written.
 */
#include "app/cli/JsonText.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at `text[i]`, 0 when there is none
// (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate or a value beyond U+10FFFF).
size_t Utf8SequenceLength(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length;
    uint32_t value;
    if (lead < 0x80)
        return 1;
    // Leads 0xC0 and 0xC1 are refused here because they could only start an overlong two-byte
    // form, so the overlong test below needs no case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a sequence cut short at the end of the text
    // never reads past it.
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, so it is overlong; F4 90 80 80 decodes to 0x110000 and
    // fails the range test.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string JsonString(const std::string& bytes)
{
    std::string json = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) {
            json += "\\ufffd";
            ++i;
            continue;
        }
        // Only single bytes below 0x80 can match these tests; a multibyte sequence starts with a
        // lead of at least 0xC2 and is copied whole.
        if (c == '"' || c == '\\') {
            json += '\\';
            json += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json.append(bytes, i, length);
        }
        i += length;
    }
    return json + "\"";
}

std::string JsonStringToken(const std::string& text, size_t& position)
{
    if (position >= text.size() || text[position] != '"')
        return {};
    for (size_t i = position + 1; i < text.size(); ++i) {
        // A backslash skips the byte after it, so an escaped quote does not end the token.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"') {
            const std::string token = text.substr(position, i + 1 - position);
            position = i + 1;
            return token;
        }
    }
    // An unterminated string gives an empty result and leaves position unchanged.
    return {};
}
