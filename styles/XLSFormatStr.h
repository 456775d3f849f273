// The workbook's list of number formats: 36 built-ins, then the file's own.
// A format's position in the list is what XF records store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A format text as the formatters take it: 8-bit (Windows-1252), in which
// each character Windows-1252 lacks stands as a control byte 0x10 + k for
// Foreign[k] (up to 16 of them; the formatters copy such bytes as text).
// Text() gives the text back as the file stores it.
struct TNumberFormat {
    uint16_t Code;          // the format code as the file numbers it
    std::string Format;     // 8-bit, system code page, foreign characters as 0x10..0x1F
    std::u16string Foreign; // the characters the control bytes stand for

    TNumberFormat(uint16_t code = 0, std::string format = {}, std::u16string foreign = {})
        : Code(code), Format(std::move(format)), Foreign(std::move(foreign))
    {
    }
    std::u16string Text() const;
};

// The 8-bit form of a format text and the characters it cannot hold; past 16
// of them the rest become "?".
void SplitForeign(const std::u16string& text, std::string& format, std::u16string& foreign);
// What the formatters wrote under a format, in UTF-16 with its foreign
// characters back in their places.
std::u16string WithForeign(const std::string& formatted, const std::u16string& foreign);
void AppendWithForeign(std::u16string& out, std::string_view formatted, const std::u16string& foreign);

class TFormatStrings {
public:
    // The 36 built-in formats at positions 0..35.
    TFormatStrings();

    int Count() const { return static_cast<int>(FFormats.size()); }
    // A copy of the record at `pos`; range error outside 0..Count-1.
    TNumberFormat Get(int pos) const;
    // The record at `pos` itself, valid until the list changes; range error as Get.
    const TNumberFormat& At(int pos) const;
    // First position whose Code equals `code`, or -1.
    int PositionOf(uint16_t code) const;
    // Replaces the text of a listed code (keeping its position) or appends a
    // new record; returns the position.
    int SetFormat(const std::string& text, uint16_t code);
    // The same for a text as the file stores it, kept losslessly.
    int SetFormat(const std::u16string& text, uint16_t code);
    // Grows whenever a listed text is replaced, so that what was worked out
    // from a position's text can tell that it still holds.
    uint32_t Replacements() const { return FReplacements; }

private:
    int Set(TNumberFormat format);

    uint32_t FReplacements = 0;
    std::vector<TNumberFormat> FFormats;
};
