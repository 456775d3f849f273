/*
 * Picks a page range and a writer for a sheet and returns the bytes written: the classic page goes
 * through TXLSWriterHTML over the used range, every other kind through TFullPageWriter over
 * PageRange's wider range. A sheet with nothing in its range gets no writer and returns 0.
 */
#include "html/SaveAsHTML.h"

#include <algorithm>

#include "html/XLSWriterHTML.h"
#include "model/Sheet.h"

uint64_t SaveAsHTML(TSheet& sheet, const std::string& fileName, bool utf8, uint64_t byteLimit)
{
    TRangeRect range;
    if (!sheet.GetUsedRange(range))
        return 0;
    TXLSWriterHTML writer(&sheet, utf8);
    writer.SetByteLimit(byteLimit);
    writer.SaveToFile(fileName, range);
    return writer.BytesWritten();
}

uint64_t SaveAsHTML(TSheet& sheet, const std::string& fileName, const TPageOptions& options)
{
    // A classic page keeps the first overload's range and encoding, so it is handed there whole.
    if (options.Kind == TPageKind::Classic)
        return SaveAsHTML(sheet, fileName, options.Utf8, options.ByteLimit);
    TRangeRect range;
    if (!PageRange(sheet, options.Kind, range))
        return 0;
    TFullPageWriter writer(sheet, options.Kind, options.Links);
    writer.SetByteLimit(options.ByteLimit);
    writer.SetInlineImages(options.InlineImages);
    writer.SaveToFile(fileName, range);
    return writer.BytesWritten();
}

bool PageRange(const TSheet& sheet, TPageKind kind, TRangeRect& range)
{
    bool found = sheet.GetUsedRange(range);
    if (kind == TPageKind::Classic)
        return found;
    // Caps at row 65535 and column 255 so the narrowing casts stay in range; the first point met
    // seeds a one-cell range when there are no stored cells, e.g. only a comment at row 4, column
    // 2 gives rows 4..4, columns 2..2.
    const auto include = [&](int row, int col) {
        row = std::min(row, 65535);
        col = std::min(col, 255);
        if (!found) {
            range = {uint16_t(row), uint16_t(row), uint8_t(col), uint8_t(col)};
            found = true;
            return;
        }
        range.FirstRow = uint16_t(std::min<int>(range.FirstRow, row));
        range.LastRow = uint16_t(std::max<int>(range.LastRow, row));
        range.FirstCol = uint8_t(std::min<int>(range.FirstCol, col));
        range.LastCol = uint8_t(std::max<int>(range.LastCol, col));
    };
    for (const TComment& comment : sheet.Notes().Comments)
        include(comment.Row, comment.Col);
    for (const THyperlink& link : sheet.Notes().Hyperlinks())
        include(link.Range.FirstRow, link.Range.FirstCol);
    const TXLSImages& images = sheet.Images();
    for (int i = 0; i < images.Count(); ++i) {
        const TPictureAnchor& a = images.Items(i)->Anchor;
        include(a.FirstRow, a.FirstCol);
        include(a.LastRow, a.LastCol);
    }
    return found;
}
