#include "desktop/window_system.h"

#include "desktop/display_probe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace desktop {

namespace {

// The window system the process will ask Qt for: -platform (argument
// `argument` of argv), else the environment (argument 0), else Qt's default
// for this desktop (empty).
struct Requested
{
    std::string_view platforms;
    int argument = 0;
};
Requested RequestedPlatforms(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return {argv[i + 1], i + 1};
    }
    const char *fromEnvironment = std::getenv("QT_QPA_PLATFORM");
    return {fromEnvironment ? fromEnvironment : ""};
}

const char *Variable(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value ? value : nullptr;
}

struct Asked
{
    bool x = false;
    bool wayland = false;
    bool other = false;
};

enum class Kind
{
    X,
    Wayland,
    Other,
};

// The kind of display a platform of a list (arguments after ":" ignored)
// draws on.
Kind KindOf(std::string_view platform)
{
    const std::string_view name = platform.substr(0, platform.find(':'));
    if (name == "xcb")
        return Kind::X;
    return name.substr(0, 7) == "wayland" ? Kind::Wayland : Kind::Other;
}

// Calls `each` for every platform of a ";"-separated list.
template<class Each> void ForEachPlatform(std::string_view platforms, Each each)
{
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        each(platforms.substr(0, end));
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
}

// Which kinds of display the platforms asked for draw on; nothing asked is
// both.
Asked AskedPlatforms(std::string_view platforms)
{
    Asked asked;
    if (platforms.empty())
        return {true, true, false};
    ForEachPlatform(platforms, [&asked](std::string_view platform) {
        const Kind kind = KindOf(platform);
        asked.x = asked.x || kind == Kind::X;
        asked.wayland = asked.wayland || kind == Kind::Wayland;
        asked.other = asked.other || kind == Kind::Other;
    });
    return asked;
}

// The platforms of the list that draw on the kind of display that answered,
// in their order: Qt tries them in turn, and one whose display takes the
// connection and never replies would hold it for ever.
std::string PlatformsOfKind(std::string_view platforms, Kind kind)
{
    std::string kept;
    ForEachPlatform(platforms, [&](std::string_view platform) {
        if (KindOf(platform) == kind)
            kept += (kept.empty() ? "" : ";") + std::string(platform);
    });
    return kept;
}

// Why the display of that kind, name and variable cannot be used.
std::string Unanswered(const char *kind, const char *display, const char *variable,
                       DisplayAnswer answer)
{
    const std::string named = std::string(kind) + " «" + display + "» (" + variable + ")";
    if (answer == DisplayAnswer::Silent)
        return "нет ответа от дисплея " + named + " за " + std::to_string(kDisplayProbeSeconds)
            + " с";
    return "нет связи с дисплеем " + named;
}

[[noreturn]] void ExitWithoutDisplay(const std::string &why)
{
    std::fputs(("Не найден графический дисплей: " + why
                + "; программу нужно запускать в графическом сеансе.\n")
                   .c_str(),
               stderr);
    std::exit(EXIT_FAILURE);
}

} // namespace

int &ChooseWindowSystem(int &argc, char **argv)
{
    const Requested requested = RequestedPlatforms(argc, argv);
    const std::string_view platforms = requested.platforms;
    const Asked asked = AskedPlatforms(platforms);
    if (asked.other)
        return argc;
    const char *xDisplay = Variable("DISPLAY");
    const char *waylandDisplay = Variable("WAYLAND_DISPLAY");
    // A Wayland connection handed over as a descriptor is taken as it is.
    const bool waylandHandedOver = Variable("WAYLAND_SOCKET") != nullptr;
    if (xDisplay == nullptr && waylandDisplay == nullptr && !waylandHandedOver)
        ExitWithoutDisplay("не заданы переменные окружения DISPLAY и WAYLAND_DISPLAY");

    const DisplayAnswer xAnswer
        = asked.x && xDisplay != nullptr ? AskXDisplay(xDisplay) : DisplayAnswer::Unreachable;
    const bool x = xAnswer == DisplayAnswer::Answers;
    // Without a platform asked for, X answering is enough; a list asked for
    // has each of its displays asked.
    DisplayAnswer waylandAnswer = DisplayAnswer::Unreachable;
    if (asked.wayland && (!platforms.empty() || !x)) {
        if (waylandHandedOver)
            waylandAnswer = DisplayAnswer::Answers;
        else if (waylandDisplay != nullptr)
            waylandAnswer = AskWaylandDisplay(waylandDisplay);
    }
    const bool wayland = waylandAnswer == DisplayAnswer::Answers;
    if (!x && !wayland) {
        std::string why;
        const auto add
            = [&why](const std::string &part) { why += (why.empty() ? "" : ", ") + part; };
        // An unset variable is named only when its platform was asked for.
        if (asked.x && xDisplay)
            add(Unanswered("X", xDisplay, "DISPLAY", xAnswer));
        else if (asked.x && !platforms.empty())
            add("не задана переменная окружения DISPLAY");
        if (asked.wayland && waylandDisplay)
            add(Unanswered("Wayland", waylandDisplay, "WAYLAND_DISPLAY", waylandAnswer));
        else if (asked.wayland && !platforms.empty())
            add("не задана переменная окружения WAYLAND_DISPLAY");
        ExitWithoutDisplay(why);
    }
    // The display that kept silent is said, and the other one used.
    if (xAnswer == DisplayAnswer::Silent || waylandAnswer == DisplayAnswer::Silent) {
        std::string used = "X «" + std::string(x ? xDisplay : "") + "»";
        if (!x)
            used = waylandDisplay ? "Wayland «" + std::string(waylandDisplay) + "»" : "Wayland";
        const std::string silent = xAnswer == DisplayAnswer::Silent
            ? Unanswered("X", xDisplay, "DISPLAY", xAnswer)
            : Unanswered("Wayland", waylandDisplay, "WAYLAND_DISPLAY", waylandAnswer);
        std::fputs(
            ("Окна программы открываются на дисплее " + used + ": " + silent + ".\n").c_str(),
            stderr);
    }
    if (platforms.empty()) {
        ::setenv("QT_QPA_PLATFORM", x ? "xcb" : "wayland", 1);
    } else if (asked.x && asked.wayland && x != wayland) {
        // Kept for the process's life, as Qt reads argv and the environment.
        static std::string kept;
        kept = PlatformsOfKind(platforms, x ? Kind::X : Kind::Wayland);
        if (requested.argument > 0)
            argv[requested.argument] = kept.data();
        else
            ::setenv("QT_QPA_PLATFORM", kept.c_str(), 1);
    }
    return argc;
}

void EndDisplayProbe()
{
    EndXProbe();
}

} // namespace desktop
