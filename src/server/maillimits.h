#pragma once

// What a mail or request (MailGonserCari, MailGonserCariNormal) may carry. The server
// refuses more; the client's forms say so before sending.

#include <QtGlobal>

inline constexpr qsizetype mailFieldChars = 1000;      // each field of the card or the form
inline constexpr qsizetype mailTextChars = 64 * 1024;  // the free text of a mail
inline constexpr qsizetype mailBytes = 100 * 1024;     // all its texts together, in UTF-8
