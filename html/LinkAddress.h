// Link addresses from a workbook made fit for an href: only the schemes a
// page may follow (http, https, ftp, mailto, and file for the paths of file
// links) and relative addresses pass; everything else (javascript:, data:,
// vbscript:, unknown schemes) is no link at all.
#pragma once

#include <string>

struct THyperlink;

// The address as a browser would read it (leading and trailing spaces and
// control characters, and every tab and line break, removed), or empty when
// it is not to be linked. Escaping for the attribute is the caller's.
std::u16string SafeLinkAddress(const std::u16string& address);

// The href of a sheet's link on a page: its address, with "#" and the
// location after it when both are given; empty when there is no address or
// SafeLinkAddress refuses it.
std::u16string LinkHref(const THyperlink& link);
