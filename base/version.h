// The interpreter's version, and the texts that show it.
#pragma once

#define ZUV_VERSION_NUMBER 1.5
#define ZUV_TEXT_OF(x) #x
#define ZUV_TEXT(x) ZUV_TEXT_OF(x)
#define ZUV_VERSION ZUV_TEXT(ZUV_VERSION_NUMBER) // "1.5"
#define ZUV_PLATFORM "i586-pc-beos"

// Shown by -help and when the program is typed in at the terminal.
constexpr const char *ZUV_BANNER =
    "\n        zuv is Tolvane for Haiku/BeOS/Zeta. This is version " ZUV_VERSION ",\n"
    "       built on " ZUV_PLATFORM " at Sat Sep 13 21:00:00 CEST 2009\n\n";
