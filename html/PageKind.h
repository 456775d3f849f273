// The kinds of page a sheet can become.
#pragma once

enum class TPageKind {
    Classic,  // the bare page: a style sheet and the table, byte for byte as it always was
    Full,     // an HTML5 document laid out as the workbook shows the sheet
    Fragment, // the full page's navigation, style sheet and table, to include in a site
};
