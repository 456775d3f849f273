#include "html/SaveAsHTML.h"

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
    if (options.Kind == TPageKind::Classic)
        return SaveAsHTML(sheet, fileName, options.Utf8, options.ByteLimit);
    TRangeRect range;
    if (!sheet.GetUsedRange(range))
        return 0;
    TFullPageWriter writer(sheet, options.Kind, options.Links);
    writer.SetByteLimit(options.ByteLimit);
    writer.SaveToFile(fileName, range);
    return writer.BytesWritten();
}
