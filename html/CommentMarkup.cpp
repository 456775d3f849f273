/*
 * Builds the HTML for cell comments. ElementText escapes markup characters and turns line breaks
 * into <br> before PageText writes the characters, and AuthorAndText puts the author, when there
 * is one, in bold before the text. CommentBoxMarkup wraps that in a span that CommentStyleRules
 * keeps hidden until the cell is hovered or focused, and CommentListMarkup repeats the same text
 * with a link to each cell.
 */
#include "html/CommentMarkup.h"

#include "html/LinkTargets.h"
#include "html/PageText.h"
#include "model/SheetNotes.h"

namespace {

// Author and text are escaped separately; with an empty author the output is just the text, with
// no bold prefix.
std::string AuthorAndText(const TComment& comment, bool utf8)
{
    std::string out;
    if (!comment.Author.empty())
        out += "<b>" + ElementText(comment.Author, utf8) + ":</b> ";
    return out + ElementText(comment.Text, utf8);
}

} // namespace

std::string ElementText(const std::u16string& text, bool utf8)
{
    std::u16string safe;
    safe.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        switch (const char16_t c = text[i]) {
        case u'&': safe += u"&amp;"; break;
        case u'<': safe += u"&lt;"; break;
        case u'>': safe += u"&gt;"; break;
        case u'"': safe += u"&quot;"; break;
        case u'\r':
            // A CR directly before LF is dropped so the pair gives one <br>; a lone CR falls
            // through and gives its own <br>.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                break; // CR LF is one break
            [[fallthrough]];
        case u'\n': safe += u"<br>"; break;
        default:
            // Other characters below space, apart from tab, are dropped, so control characters do
            // not reach the page.
            if (c >= u' ' || c == u'\t')
                safe.push_back(c);
        }
    }
    return PageText(safe, utf8);
}

std::string CommentStyleRules()
{
    return ".qn{position:relative}\n"
           ".qn::after{content:\"\";position:absolute;top:0;right:0;width:0;height:0;"
           "border-top:6px solid #e00000;border-left:6px solid transparent}\n"
           ".qn-box{display:none;position:absolute;left:100%;top:0;z-index:7;min-width:10em;max-width:24em;"
           "padding:2px 4px;background:#ffffe1;color:#000;border:1px solid #000;text-align:left;"
           "white-space:normal;font:9pt Tahoma,Arial,sans-serif}\n"
           ".qn:hover>.qn-box,.qn:focus>.qn-box,.qn:focus-within>.qn-box{display:block}\n"
           ".qn-list{font:9pt Tahoma,Arial,sans-serif;margin-top:1em}\n";
}

std::string CommentBoxMarkup(const TComment& comment, bool utf8)
{
    return "<span class=\"qn-box\" role=\"note\">" + AuthorAndText(comment, utf8) + "</span>";
}

std::string CommentListMarkup(const std::vector<TComment>& comments, const std::u16string& heading, bool utf8)
{
    // With no comments there is no section at all, not even an empty heading.
    if (comments.empty())
        return {};
    std::string out = "<section class=\"qn-list\">\n<h2>" + ElementText(heading, utf8) + "</h2>\n<ol>\n";
    for (const TComment& comment : comments) {
        // The same CellFragment value is used both as the link target after # and as the visible
        // link text.
        const std::string cell = CellFragment(comment.Row, comment.Col);
        out += "<li><a href=\"#" + cell + "\">" + cell + "</a> " + AuthorAndText(comment, utf8) + "</li>\n";
    }
    return out + "</ol>\n</section>\n";
}
