// Comments on the full page: a commented cell gets the class CommentCellClass
// (a small red triangle at its top right) and tabindex="0", and holds the
// comment's box, shown while the pointer is over the cell or the cell has
// the keyboard's focus; under the table a list of all comments links to
// their cells, for print and for screen readers. No script.
#pragma once

#include <string>
#include <vector>

struct TComment;

// The class of a commented cell and of the box inside it.
inline constexpr const char* CommentCellClass = "qn";

// The style rules of the marker, the box and the list.
std::string CommentStyleRules();

// The box inside the cell: author in bold, then the text, line breaks kept.
std::string CommentBoxMarkup(const TComment& comment, bool utf8);

// The list under the table, headed `heading`; empty without comments.
std::string CommentListMarkup(const std::vector<TComment>& comments, const std::u16string& heading, bool utf8);

// Text as HTML element content: "&", "<", ">" and "\"" as entities, a line
// break as <br>; characters as PageText writes them.
std::string ElementText(const std::u16string& text, bool utf8);
