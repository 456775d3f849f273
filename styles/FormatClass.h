// The codes of a number format: its class, the codes without quoted text and
// escapes, and the cleaned first section the formatters receive.
#pragma once

#include <string>

struct TNumberFormat;

// Format classes: "general", "double", "integer", "date", "text" or empty.
// The class of a text comes from its codes (FormatCodes): a date or time code
// (d, m, y, h, s, "[h]" ...) makes a date ("[$-407]dd.mm.yyyy", "mm:ss.0;@");
// "General" in any letter case is the general keyword, so that
// "[Red][<-25]General;[Green]General" is general; "@" without digit
// placeholders is text; a format without any code (only text) is empty.
std::string ClassifyCode(int code);
std::string ClassifyText(const std::string& format);
// The class of the code; when that is empty and the text is not, of the text.
std::string FormatClassOf(int code, const std::string& format);
std::string FormatClassOf(const TNumberFormat& format);

// The format without what is no code: bracket codes resolved
// (ResolveBracketCodes), then quoted text, escaped characters and the
// characters of paddings "_x" and fills "*x" removed.
std::string FormatCodes(const std::string& format);

// The first section of a format with its bracket codes resolved
// (ResolveBracketCodes) and without "general", "_-", "_", "(", ")", "\", "-*"
// and "*" (case-insensitive), as the formatters receive it.
std::string CleanFormat(const std::string& format);
