// JSON text for the batch report: file and sheet names are untrusted bytes.
#pragma once

#include <string>

// `bytes` as a JSON string with its quotes: quote, backslash and control
// characters escaped, valid UTF-8 kept, every byte that is not part of valid
// UTF-8 written as \ufffd.
std::string JsonString(const std::string& bytes);

// Reads the JSON string that starts at `text[position]` (its opening quote)
// and returns it as written, quotes included; empty when there is none.
// `position` is left after its closing quote.
std::string JsonStringToken(const std::string& text, size_t& position);
