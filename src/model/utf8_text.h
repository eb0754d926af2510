#pragma once
// Text from a workbook (phase names, headers, file names) made fit for formats that take
// only well-formed UTF-8: XML (SVG), PDF text, JSON.

#include <cstddef>
#include <string>

// Length of the well-formed UTF-8 sequence at s[i] (1 for ASCII), or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are not).
std::size_t Utf8Length(const std::string& s, std::size_t i);

// `s` with every byte that starts no well-formed sequence replaced by U+FFFD; with
// `drop_noncharacters`, the noncharacters (U+FFFE, U+FFFF and the like in every plane,
// U+FDD0..U+FDEF), which XML does not allow, left out.
std::string ValidUtf8(const std::string& s, bool drop_noncharacters = false);
