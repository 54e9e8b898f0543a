// The command line of the tools (oxbloom-host, oxbloom-render) as the user typed it, and a
// console that shows what they print.
#pragma once

#include <string>
#include <vector>

namespace oxbloom::host
{
// The arguments after the program's name, in UTF-8. On Windows, main()'s arguments are in the
// ANSI code page, which holds few of the world's file names ("Café.wav" may pass, "日本.wav"
// arrives as "??.wav"); they are read from the wide command line instead.
std::vector<std::string> commandLineArguments(int argc, char* argv[]);

// The tools print UTF-8. On Windows the console is told so, or it shows each byte as a character
// of the ANSI code page; elsewhere this does nothing.
void useUtf8Console();
} // namespace oxbloom::host
