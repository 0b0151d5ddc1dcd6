// Prints what a top-level window of another program says, as Windows itself
// gives it to a screen reader: its title, then the text of each of its
// controls (a message box's text, its buttons), one a line in UTF-8. The
// installer's tests read a message box of the installer with it; Wine's
// windows show no controls of their own to X.
// Usage: window_texts.exe TITLE [SECONDS]
//   waits up to SECONDS (10) for a visible window whose title begins with
//   TITLE (a wizard adds its page's name); exits 1 when none appeared.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search
{
    std::wstring title;
    HWND found = nullptr;
};

std::wstring TextOf(HWND window)
{
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

void PrintLine(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    // Line breaks within a control's text stay visible as such.
    for (char &c : bytes) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
}

BOOL CALLBACK FindTopLevel(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    if (IsWindowVisible(window) && TextOf(window).starts_with(search->title)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintChild(HWND window, LPARAM)
{
    if (IsWindowVisible(window)) {
        const std::wstring text = TextOf(window);
        if (!text.empty()) {
            PrintLine(text);
        }
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2) {
        std::fputs("usage: window_texts.exe TITLE [SECONDS]\n", stderr);
        return 2;
    }
    Search search {argv[1]};
    const long seconds = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 10;
    for (long tries = seconds * 10; tries > 0 && !search.found; --tries) {
        EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
        if (!search.found) {
            Sleep(100);
        }
    }
    if (!search.found) {
        std::fputs("window_texts: no such window\n", stderr);
        return 1;
    }
    PrintLine(TextOf(search.found));
    EnumChildWindows(search.found, PrintChild, 0);
    return 0;
}
