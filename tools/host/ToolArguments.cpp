/*
 * Gives the tools their arguments as UTF-8 strings and sets the console to match; Windows reads
 * the wide command line, other systems use argv as it is.
 */
#include "ToolArguments.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace oxbloom::host
{
#ifdef _WIN32
namespace
{
std::string toUtf8(const wchar_t* text)
{
    // Length -1 makes the size include the closing zero: "é" gives 3, for a string of 2 bytes.
    // Failure gives 0 and empty text 1.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}
} // namespace

std::vector<std::string> commandLineArguments(int, char*[])
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; arguments != nullptr && i < count; ++i)
        result.push_back(toUtf8(arguments[i]));
    LocalFree(arguments);
    return result;
}

void useUtf8Console()
{
    SetConsoleOutputCP(CP_UTF8);
}
#else
std::vector<std::string> commandLineArguments(int argc, char* argv[])
{
    // With argc 0 both ends are argv, giving an empty list.
    return { argv + (argc > 0 ? 1 : 0), argv + argc };
}

void useUtf8Console() {}
#endif
} // namespace oxbloom::host
