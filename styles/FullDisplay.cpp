// The full display text of a cell value.
#include "styles/FullDisplay.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "styles/XLSFormat.h"
#include "styles/XLSFormatStr.h"

std::u16string TFullDisplay::Filled(size_t fitting) const
{
    if (!HasFill()) return Text;
    std::u16string out = Text;
    out.insert(std::min(FillAt, out.size()), std::max<size_t>(fitting, 1), Fill);
    return out;
}

TFullDisplay FullDisplayText(const TNumberFormat& format, const TVariant& value, const TLocale& locale,
                             bool date1904, const TPalette&)
{
    TFullDisplay display;
    display.Text = DisplayTextOf(value, format.Format, locale, date1904);
    return display;
}
