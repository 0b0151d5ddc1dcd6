#include "viewer/isolated_conversion.h"

#include "calc/regular_file.h"
#include "desktop/user_file.h"
#include "viewer/decode_failure.h"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace viewer {

namespace {

// A sanitizer's shadow memory needs far more address space than the child's
// limit, so sanitized builds go without it (gcc names them by macros, clang
// by __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVREL_SANITIZED_SHADOW 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAVREL_SANITIZED_SHADOW 1
#endif
#endif
#if !defined(TAVREL_SANITIZED_SHADOW)
// Address-space limit of the child.
constexpr rlim_t kChildAddressSpace = rlim_t(4) * 1024 * 1024 * 1024;
#endif

[[noreturn]] void RunChild(const QByteArray &input, Converter convert, int out)
{
    // A crash here should just end the child: no inherited crash reporter.
    for (const int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(fatal, SIG_DFL);
#if !defined(TAVREL_SANITIZED_SHADOW)
    const rlimit limit {kChildAddressSpace, kChildAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
#endif
    // The converters print numbers with printf, which follows the numeric
    // locale; their SVG needs a decimal point, never the user's comma. Only
    // the child's locale changes.
    uselocale(LC_GLOBAL_LOCALE);
    std::setlocale(LC_NUMERIC, "C");
    const QByteArray output = convert(input);
    const char *at = output.constData();
    qsizetype left = output.size();
    while (left > 0) {
        const ssize_t written = ::write(out, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            _exit(2);
        at += written;
        left -= written;
    }
    _exit(output.isEmpty() ? 1 : 0);
}

// Kills and reaps the child on every way out of the parent.
class Child
{
public:
    explicit Child(pid_t pid)
        : m_pid(pid)
    { }
    ~Child()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    // The exit status once the child has ended by itself.
    int Wait()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid;
};

} // namespace

QByteArray ConvertIsolated(const QByteArray &input, Converter convert, const QString &kind,
                           int seconds)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw DecodeFailure(QStringLiteral("не удалось запустить разбор %1 (%2)")
                                .arg(kind, desktop::SystemReason(errno)));
    calc::FileDescriptor readEnd(ends[0]), writeEnd(ends[1]);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw DecodeFailure(QStringLiteral("не удалось запустить разбор %1 (%2)")
                                .arg(kind, desktop::SystemReason(errno)));
    if (pid == 0)
        RunChild(input, convert, writeEnd.Get());

    Child child(pid);
    writeEnd.Reset();
    QByteArray output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char chunk[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            throw DecodeFailure(
                QStringLiteral("разбор %1 длится дольше %2 с").arg(kind).arg(seconds));
        pollfd ready {readEnd.Get(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, int(left.count()));
        if (polled < 0 && errno != EINTR)
            break;
        if (polled <= 0)
            continue;
        const ssize_t got = ::read(readEnd.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (output.size() + got > kMaxConvertedBytes)
            throw DecodeFailure(
                QStringLiteral("метафайл %1 разворачивается в слишком большой рисунок").arg(kind));
        output.append(chunk, got);
    }
    const int status = child.Wait();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.isEmpty())
        throw DecodeFailure(QStringLiteral("данные %1 повреждены или файл обрезан").arg(kind));
    return output;
}

} // namespace viewer
