// Text for the PDF standard fonts, whose encoding is Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace corvello {

// UTF-8 text as Windows-1252 bytes, ready to be measured and drawn. A letter followed by a
// combining accent is composed first (a + U+0300 is à), as are the few compatibility
// characters whose composed form is in the code page. Line feeds stay, a carriage return
// ends a line like a line feed (CR LF counts once), a tab becomes a blank. Anything else the
// code page lacks, a control character or an invalid UTF-8 byte is "?".
std::string in_windows_1252(std::string_view utf8);

} // namespace corvello
