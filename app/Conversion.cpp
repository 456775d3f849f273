#include "app/Conversion.h"

#include <cerrno>
#include <filesystem>
#include <limits>
#include <vector>

#include "html/SaveAsHTML.h"
#include "html/XLSWriterHTML.h"
#include "model/Workbook.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "reading/XLSFile.h"

std::string DirectoryPartOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

std::string TargetDirectoryOf(const std::string& target, const std::string& workingDirectory)
{
    const std::string directory = DirectoryPartOf(target);
    if (!directory.empty() && directory.front() == '/')
        return directory;
    return WithTrailingSlash(workingDirectory) + directory;
}

std::vector<std::string> PrepareTargetDirectory(const std::string& directory)
{
    std::vector<std::string> created;
    if (!ForceDirectories(directory, &created))
        throw EDirectoryError(directory, errno);
    return created;
}

namespace {

// The name at `position` in the sequence base.htm, base0.htm, base1.htm, ...
std::string OutputNameAt(const std::string& directory, const std::string& base, uint64_t position)
{
    if (position == 0)
        return directory + base + ".htm";
    return directory + base + std::to_string(position - 1) + ".htm";
}

} // namespace

std::string UniqueOutputName(const std::string& directory, const std::string& base, uint64_t& position)
{
    while (FileExists(OutputNameAt(directory, base, position)))
        ++position;
    return OutputNameAt(directory, base, position);
}

std::string UniqueOutputName(const std::string& directory, const std::string& base)
{
    uint64_t position = 0;
    return UniqueOutputName(directory, base, position);
}

EOutputLimitError::EOutputLimitError(uint64_t limit)
    : std::runtime_error("Die Seiten w\xC3\xA4ren gr\xC3\xB6\xC3\x9F" "er als --max-output erlaubt (" +
                         std::to_string(limit) + " Bytes); keine Seite geschrieben")
{
}

namespace {

// The page names of all sheets, worked out before any page is written, as
// the writing would find them: a sheet with cells takes the first free name
// from where the last one was found; an empty sheet is given a name but
// writes nothing, so the next sheet tries the same name again.
std::vector<std::string> PlannedOutputNames(const TSheets& sheets, const std::string& directory,
                                            const std::string& base, TPageKind kind, std::vector<bool>& hasPage)
{
    std::vector<std::string> names;
    uint64_t position = 0;
    for (int i = 0; i < sheets.Count(); ++i) {
        names.push_back(UniqueOutputName(directory, base, position));
        TRangeRect range;
        hasPage.push_back(PageRange(*sheets.Items(i), kind, range));
        if (hasPage.back())
            ++position;
    }
    return names;
}

std::string FileNamePartOf(const std::string& path) { return path.substr(DirectoryPartOf(path).size()); }

} // namespace

int ConvertWorkbook(const std::string& source, const std::string& directory, const std::string& base,
                    const TConversionOptions& options, const TSheetSaveEvent& onSheet)
{
    TXLSFile file;
    file.OnProgress = options.OnProgress;
    file.OpenFile(Utf8ToWide(source), options.Password);
    TSheets& sheets = file.Workbook().Sheets();
    const uint64_t limit = options.MaxOutput.value_or(std::numeric_limits<uint64_t>::max());
    uint64_t written = 0;
    std::vector<std::string> pages; // the names handed out: each was free until this run
    // Every name before the last one handed out is taken, so each search
    // starts there; it stays free when that sheet had no cells.
    uint64_t position = 0;
    int saved = 0;
    // The full page links to the pages of the other sheets, so it needs all names first.
    TPageOptions page;
    page.Kind = options.Page;
    page.Utf8 = options.Utf8;
    page.InlineImages = options.InlineImages;
    std::vector<std::string> planned;
    if (options.Page != TPageKind::Classic) {
        std::vector<bool> hasPage;
        planned = PlannedOutputNames(sheets, directory, base, options.Page, hasPage);
        page.Links.WorkbookName = FileNamePartOf(source);
        for (size_t i = 0; i < planned.size(); ++i)
            page.Links.PageNames.push_back(hasPage[i] ? FileNamePartOf(planned[i]) : std::string());
    }
    std::vector<std::string> created; // the directories made for the pages
    bool directoryReady = false;
    try {
        for (int i = 0; i < sheets.Count(); ++i) {
            const std::string name =
                planned.empty() ? UniqueOutputName(directory, base, position) : planned[size_t(i)];
            if (onSheet)
                onSheet(i + 1, name);
            if (!directoryReady) {
                created = PrepareTargetDirectory(directory);
                directoryReady = true;
            }
            pages.push_back(name);
            page.ByteLimit = limit - written;
            const uint64_t bytes = SaveAsHTML(*sheets.Items(i), name, page);
            written += bytes;
            ++saved;
            if (options.OnPageWritten && FileExists(name))
                options.OnPageWritten(WideToUtf8(sheets.Items(i)->Name()), name, bytes);
        }
    } catch (const EPageLimitError&) {
        std::error_code ignored;
        for (const std::string& name : pages)
            std::filesystem::remove(name, ignored);
        RemoveEmptyDirectories(created);
        throw EOutputLimitError(limit);
    } catch (...) {
        RemoveEmptyDirectories(created);
        throw;
    }
    RemoveEmptyDirectories(created); // only those still empty: no sheet had cells
    return saved;
}

std::string ErrorMessageText(const std::exception& error)
{
    std::string text = error.what();
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}
