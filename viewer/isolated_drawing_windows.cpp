/*
 * Has a helper program draw a metafile and collects the pixels through pipes. DrawIsolated makes
 * two pipes and a job with limits, starts the helper suspended, puts it into the job and lets it
 * run. It then sends the request and the metafile, closes that pipe, and reads pixels directly
 * into the image until the other pipe ends. One deadline covers the transfers and the wait for the
 * exit, and the picture is returned only for exit status 0 and exactly the expected number of
 * bytes. Failures are thrown, and the destructors then end the helper and close the handles.
 */
#include "viewer/isolated_drawing_windows.h"

#include "viewer/decode_failure.h"

#include "calc/system_reason.h"

#include <atomic>
#include <string>
#include <windows.h>

namespace viewer {

namespace {

// Closes a handle on every way out.
class Handle
{
public:
    Handle() = default;
    // Some Windows calls report failure as INVALID_HANDLE_VALUE, others as null; both become null
    // here, so one test of the handle serves for all of them.
    explicit Handle(HANDLE handle)
        : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
    { }
    ~Handle() { Reset(); }
    Handle(Handle &&other) noexcept
        : m_handle(other.m_handle)
    {
        other.m_handle = nullptr;
    }
    Handle &operator=(Handle &&other) noexcept
    {
        // Without this test, moving a handle onto itself would close it and then forget it.
        if (this != &other) {
            Reset(other.m_handle);
            other.m_handle = nullptr;
        }
        return *this;
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void Reset(HANDLE handle = nullptr)
    {
        if (m_handle != nullptr)
            CloseHandle(m_handle);
        m_handle = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

private:
    HANDLE m_handle = nullptr;
};

QString Reason(DWORD code)
{
    return QString::fromStdString(calc::SystemReason(calc::ErrnoOfWindowsError(code)));
}

[[noreturn]] void NotStarted(const QString &kind, const QString &reason)
{
    throw DecodeFailure(QStringLiteral("не удалось запустить разбор %1 (%2)").arg(kind, reason));
}

[[noreturn]] void NotStarted(const QString &kind)
{
    // Call this directly after the failing call, since another system call in between may replace
    // the error code.
    NotStarted(kind, Reason(GetLastError()));
}

// This program's own folder, with a backslash at its end.
std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A result equal to the buffer's size means the path was cut off, so the buffer doubles,
        // from 260 characters to 520 and so on, until the path fits.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0: the folder is then
    // empty, which DrawIsolated refuses.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// One end of a pipe to the child for this process (overlapped, so that no
// read or write outlasts the deadline) and the other for the child to
// inherit. Named pipes, as anonymous ones know no overlapped I/O.
struct PipeEnds
{
    Handle ours, childs;
};

PipeEnds MakePipe(bool toChild, const QString &kind)
{
    // The process id keeps names apart between running programs, the counter within this one.
    // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail if the name is already in use.
    static std::atomic<unsigned> serial {0};
    const std::wstring name = L"\\\\.\\pipe\\tavrel-metafile-"
        + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++);
    PipeEnds ends;
    ends.ours.Reset(CreateNamedPipeW(name.c_str(),
                                     (toChild ? PIPE_ACCESS_OUTBOUND : PIPE_ACCESS_INBOUND)
                                         | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                     PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT
                                         | PIPE_REJECT_REMOTE_CLIENTS,
                                     1, 1 << 16, 1 << 16, 0, nullptr));
    if (!ends.ours)
        NotStarted(kind);
    // Only the child's end is made inheritable; ours was created without attributes. The child's
    // end is also opened without the overlapped flag, so the helper can use ordinary blocking
    // reads and writes.
    SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
    ends.childs.Reset(CreateFileW(name.c_str(), toChild ? GENERIC_READ : GENERIC_WRITE, 0,
                                  &inherited, OPEN_EXISTING, 0, nullptr));
    if (!ends.childs)
        NotStarted(kind);
    return ends;
}

// The child in its job: ended with the job on every way out of the parent.
struct Child
{
    Handle job, process;
    ~Child()
    {
        // This body runs before the members close their handles. The process is ended separately
        // too, because a failure in Start can leave it suspended and not yet in the job. Ending is
        // asynchronous, hence the bounded wait.
        if (job)
            TerminateJobObject(job.Get(), 1);
        if (process) {
            TerminateProcess(process.Get(), 1);
            WaitForSingleObject(process.Get(), 5000);
        }
    }
};

Handle MakeJob(const QString &kind)
{
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        NotStarted(kind);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    // Closing the last job handle kills the helper, so it does not outlive this program even if
    // that crashes. An unhandled exception ends it without an error dialog, and the limit of one
    // active process keeps it from starting others.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY
        | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION
        | JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
    limits.BasicLimitInformation.ActiveProcessLimit = 1;
    limits.ProcessMemoryLimit = SIZE_T(kDrawingProcessMemory);
    if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits))
        NotStarted(kind);
    return job;
}

// Starts `path` suspended with the two pipe ends as its standard input and
// output and no other handle of ours, puts it into its job and lets it run.
void Start(Child &child, const std::wstring &path, HANDLE input, HANDLE output, const QString &kind)
{
    SIZE_T size = 0;
    // This first call is expected to fail; it reports the size of the storage needed.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string storage(size, '\0');
    auto *attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size))
        NotStarted(kind);
    // The attribute list refers to this array, so it must live until the list is deleted.
    // Inheritance is switched on below for the process as a whole; the list narrows it to these
    // two handles, leaving out, for instance, the pipe ends of another drawing under way.
    HANDLE inherited[] = {input, output};
    const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  inherited, sizeof inherited, nullptr, nullptr);
    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = output;
    startup.lpAttributeList = attributes;
    // CreateProcessW may write into the command line, so it needs a modifiable buffer. The quotes
    // keep a path with spaces together as one argument.
    std::wstring commandLine = L"\"" + path + L"\"";
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    PROCESS_INFORMATION started {};
    const BOOL created = listed
        && CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                          nullptr, folder.c_str(), &startup.StartupInfo, &started);
    // Saved before the clean-up below can overwrite it; it also holds the reason when the handle
    // list could not be set.
    const DWORD error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    if (!created)
        NotStarted(kind,
                   QStringLiteral("программа «%1» не запускается: %2")
                       .arg(QString::fromStdWString(path), Reason(error)));
    // Handed over at once, so that the caller's Child ends the process if a later step throws.
    child.process.Reset(started.hProcess);
    Handle thread(started.hThread);
    // The order matters: the helper joins the job while still suspended, so none of its code runs
    // outside the limits.
    if (!AssignProcessToJobObject(child.job.Get(), child.process.Get())
        || ResumeThread(thread.Get()) == DWORD(-1))
        NotStarted(kind);
}

enum class Io
{
    Done,  // `*count` bytes moved
    Ended, // the pipe was closed or the child ended
    Late,  // the deadline passed
};

// Waits for an overlapped operation on `pipe` begun with result `begun`, but
// no longer than the child lives or the deadline lasts.
Io Finish(HANDLE pipe, OVERLAPPED &operation, BOOL begun, HANDLE process, ULONGLONG deadline,
          DWORD *count)
{
    // A pending operation is the normal case. Other errors, such as a broken pipe, mean that the
    // far end is gone.
    if (!begun && GetLastError() != ERROR_IO_PENDING)
        return Io::Ended;
    const ULONGLONG now = GetTickCount64();
    // The comparison comes first because the unsigned difference would wrap to a huge wait once
    // the deadline has passed.
    const DWORD left = now >= deadline ? 0 : DWORD(deadline - now);
    HANDLE events[] = {operation.hEvent, process};
    // If both are signalled the lower index is reported, so a finished transfer wins over the
    // helper's end.
    const DWORD woken = WaitForMultipleObjects(2, events, FALSE, left);
    if (woken == WAIT_OBJECT_0)
        return GetOverlappedResult(pipe, &operation, count, FALSE) ? Io::Done : Io::Ended;
    // Ended or late: what the child wrote before it ended still counts.
    CancelIoEx(pipe, &operation);
    // Waits until the cancelled operation has really finished: until then the system may still
    // write to the buffer and to `operation`, which lives in the caller's frame.
    const BOOL done = GetOverlappedResult(pipe, &operation, count, TRUE);
    if (done && *count > 0)
        return Io::Done;
    return woken == WAIT_OBJECT_0 + 1 ? Io::Ended : Io::Late;
}

// An overlapped transfer of `size` bytes at `at`: to the child, or from it.
Io Transfer(HANDLE pipe, bool write, char *at, DWORD size, HANDLE process, ULONGLONG deadline,
            DWORD *count)
{
    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED operation {};
    operation.hEvent = event.Get();
    *count = 0;
    // The byte count pointer is null because the count of an overlapped transfer is fetched in
    // Finish.
    const BOOL begun = write ? WriteFile(pipe, at, size, nullptr, &operation)
                             : ReadFile(pipe, at, size, nullptr, &operation);
    return Finish(pipe, operation, begun, process, deadline, count);
}

} // namespace

QImage DrawIsolated(const MetafileRequest &request, const char *metafile, const QString &kind,
                    int seconds, const wchar_t *helper)
{
    const std::wstring folder = ProgramFolder();
    const std::wstring path = folder + helper;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // An empty folder has to be refused here, or the bare helper name would be looked up in the
    // current folder.
    if (folder.empty() || attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        NotStarted(kind,
                   QStringLiteral("в папке программы «%1» нет программы «%2»")
                       .arg(QString::fromStdWString(folder.substr(0, folder.size() - 1)),
                            QString::fromWCharArray(helper)));
    // Allocated before anything is started, so a lack of memory leaves no process to end.
    QImage image(request.width, request.height, QImage::Format_RGB32);
    if (image.isNull())
        NoMemoryFor(request.width, request.height);

    const auto late = [&] {
        return DecodeFailure(QStringLiteral("разбор %1 длится дольше %2 с").arg(kind).arg(seconds));
    };
    const auto damaged = [&] {
        return DecodeFailure(QStringLiteral("данные %1 повреждены или файл обрезан").arg(kind));
    };
    // Declared before `child`, so on the way out the helper is ended first and the pipes are
    // closed afterwards.
    PipeEnds input = MakePipe(true, kind), output = MakePipe(false, kind);
    Child child;
    child.job = MakeJob(kind);
    Start(child, path, input.childs.Get(), output.childs.Get(), kind);
    // Our copies of the child's ends must go: while this process held the writing end of `output`,
    // that pipe would not report its end when the helper closes its own.
    input.childs.Reset();
    output.childs.Reset();
    const ULONGLONG deadline = GetTickCount64() + ULONGLONG(seconds) * 1000;
    const HANDLE process = child.process.Get();

    // The request, then the metafile; a child that stops reading is late.
    QByteArray sent(reinterpret_cast<const char *>(&request), sizeof request);
    sent.append(metafile, request.bytes);
    // One write may move only part of the data, so the loop goes on from where it stopped. Output
    // is not read until everything is sent; a helper that filled the output pipe before taking in
    // its input would therefore block both sides until the deadline.
    for (qsizetype at = 0; at < sent.size();) {
        DWORD count = 0;
        const Io io = Transfer(input.ours.Get(), true, sent.data() + at, DWORD(sent.size() - at),
                               process, deadline, &count);
        if (io == Io::Late)
            throw late();
        if (io == Io::Ended)
            throw damaged();
        at += count;
    }
    // Closing our end lets the helper see the end of its input.
    input.ours.Reset();
    sent = QByteArray();

    // The pixels, straight into the picture; then nothing more.
    char *const pixels = reinterpret_cast<char *>(image.bits());
    // RGB32 rows are 4 bytes a pixel with no padding, so the picture is one continuous run: 1000 ×
    // 625 pixels make 2,500,000 bytes.
    const long long expected = 4LL * request.width * request.height;
    long long got = 0;
    for (;;) {
        char extra[4096];
        const bool full = got == expected;
        // At most 1 MiB is asked for at a time: for those 2,500,000 bytes, 1,048,576 twice and
        // then 402,848 if each read is filled. Once the picture is full, reading goes on into
        // `extra`, so surplus bytes are noticed and never written past the pixels.
        const DWORD room
            = full ? DWORD(sizeof extra) : DWORD(qMin<long long>(expected - got, 1 << 20));
        DWORD count = 0;
        const Io io = Transfer(output.ours.Get(), false, full ? extra : pixels + got, room, process,
                               deadline, &count);
        if (io == Io::Late)
            throw late();
        // Here the end is the normal way out; whether enough arrived is decided after the loop.
        if (io == Io::Ended)
            break;
        if (full && count > 0)
            throw DecodeFailure(
                QStringLiteral("метафайл %1 разворачивается в слишком большой рисунок").arg(kind));
        got += count;
    }
    const ULONGLONG now = GetTickCount64();
    // The pipe can close shortly before the process exits, and the exit code is final only after
    // that, so the rest of the deadline is spent waiting.
    if (WaitForSingleObject(process, now >= deadline ? 0 : DWORD(deadline - now)) != WAIT_OBJECT_0)
        throw late();
    DWORD status = 1;
    // A full picture from a helper that then failed is refused, and so is a short one from a
    // helper that reported success.
    if (!GetExitCodeProcess(process, &status) || status != 0 || got != expected)
        throw damaged();
    return image;
}

} // namespace viewer
