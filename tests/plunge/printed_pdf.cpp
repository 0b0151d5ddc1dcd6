/*
 * Runs poppler's command-line tools on a PDF and turns what they print into words, a page count
 * and a verdict on legibility. ToolOutput has a Windows and a general form, chosen at compile
 * time; both return an empty string and set a reason when the tool fails. PdfWords and PdfPages
 * parse that output and drop the reason, so a failure reaches their callers as an empty list or 0.
 * IsLegiblePrintout checks text, line order, fonts and word boxes in turn and stops at the first
 * that fails.
 */
#include "printed_pdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#if defined(_WIN32)
#include <QTemporaryDir>
#include <QThread>
#include <windows.h>
#endif

namespace plunge_test {

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so 1 mm is about 2.835 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;

#if defined(_WIN32)
// A Windows path as the host names it (Wine's own call); other texts as they are.
QString HostPath(const QString &path)
{
    using UnixName = char *(__cdecl *)(const wchar_t *);
    // Looked up at run time because only Wine's kernel32 exports it; on plain Windows the result
    // is null and paths stay as they are.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void *>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    // The colon test lets options such as "-bbox" and the lone "-" through unchanged.
    if (unixName == nullptr || path.size() < 3 || path[1] != QLatin1Char(':'))
        return path;
    char *name = unixName(reinterpret_cast<const wchar_t *>(path.utf16()));
    if (name == nullptr)
        return path;
    // Copied before the buffer goes back to the heap it came from.
    const QString host = QString::fromUtf8(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return host;
}

// Under Wine the tools are the host's. A host program started from Windows
// hands back no pipe and no process to wait for, so the host's shell runs the
// tool with its output and status going into files, which are waited for.
QString ToolOutput(const QString &tool, const QStringList &arguments, QString *why)
{
    const QTemporaryDir folder;
    const QString out = folder.filePath("out"), err = folder.filePath("err");
    const QString status = folder.filePath("status");
    // The script keeps its first three arguments as file names and runs the rest as the command.
    // The status is renamed into place last, so once that file exists it is complete and the tool
    // has ended.
    QStringList command {"-c",
                         "out=$1 err=$2 status=$3; shift 3; \"$@\" >\"$out\" 2>\"$err\"; "
                         "echo $? >\"$status.part\"; mv \"$status.part\" \"$status\"",
                         "sh",
                         HostPath(out),
                         HostPath(err),
                         HostPath(status),
                         "/usr/bin/" + tool};
    for (const QString &argument : arguments)
        command.append(HostPath(argument));
    const auto fail = [&](const QString &reason) {
        *why = QStringLiteral("%1 %2 failed: %3").arg(tool, arguments.join(' '), reason);
        return QString();
    };
    // Z: is by default Wine's drive for the host's root. Success here means only that the shell
    // started; the tool's own result comes from the status file.
    if (!folder.isValid() || !QProcess::startDetached("Z:/bin/sh", command))
        return fail("not started");
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(status)) {
        if (waited.hasExpired(30000))
            return fail("no end within 30 s");
        QThread::msleep(20);
    }
    const auto read = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // echo adds a newline, hence the trimming. An unreadable status file gives an empty text and
    // counts as a failure.
    if (read(status).trimmed() != "0")
        return fail(read(err));
    return read(out);
}
#else
// A poppler tool's standard output; empty (with the reason) when it fails.
QString ToolOutput(const QString &tool, const QStringList &arguments, QString *why)
{
    QProcess process;
    process.start(tool, arguments);
    // waitForFinished is also false when the tool could not start. The exit code has a meaning
    // only after a normal exit.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *why = QStringLiteral("%1 %2 failed: %3")
                   .arg(tool, arguments.join(' '),
                        QString::fromUtf8(process.readAllStandardError()) + process.errorString());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}
#endif

QString WithoutSpace(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

// "&amp;" goes last: replaced first, "&amp;lt;" would become "&lt;" and then "<".
QString Unescaped(QString text)
{
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    return text.replace("&amp;", "&");
}

} // namespace

QList<PdfWord> PdfWords(const QString &path)
{
    QString why;
    const QString html = ToolOutput("pdftotext", {"-bbox", "-enc", "UTF-8", path, "-"}, &why);
    // Groups 1 and 2 hold a page's size, 3 to 6 a word's corners, 7 its text.
    static const QRegularExpression tag(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
        R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<PdfWord> words;
    int page = 0;
    QSizeF paper;
    for (const QRegularExpressionMatch &m : tag.globalMatch(html)) {
        // Group 1 is filled only by a page tag. The words after it take its number and size until
        // the next one.
        if (!m.captured(1).isEmpty()) {
            ++page;
            paper = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        words.append({Unescaped(m.captured(7)), page, QRectF(topLeft, bottomRight), paper});
    }
    return words;
}

int PdfPages(const QString &path)
{
    QString why;
    static const QRegularExpression pages(R"(^Pages:\s+(\d+)$)",
                                          QRegularExpression::MultilineOption);
    // With no matching line the captured text is empty and toInt gives 0.
    return pages.match(ToolOutput("pdfinfo", {path}, &why)).captured(1).toInt();
}

bool IsLegiblePrintout(const QString &path, const QString &text, QString *why)
{
    // Layout mode: the plain mode joins a line ending in "-" to the next as
    // a hyphenated word.
    const QString printed = ToolOutput("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"}, why);
    // A failed tool has already set its reason, which is kept. This counts on the caller passing
    // an empty text in why.
    if (printed.isEmpty())
        return why->isEmpty() ? (*why = "nothing printed", false) : false;
    if (WithoutSpace(printed) != WithoutSpace(text)) {
        *why = QStringLiteral("printed text differs:\n%1\nexpected:\n%2").arg(printed, text);
        return false;
    }

    // Lines that fit the page come out whole, in the text's order.
    QStringList printedLines;
    for (const QString &line : printed.split(QRegularExpression("[\n\f]"))) {
        printedLines.append(line.simplified());
    }
    qsizetype at = 0;
    for (const QString &line : text.split('\n')) {
        const QString wanted = line.simplified();
        // Longer lines may be wrapped on paper, so only the comparison of the whole text covers
        // them.
        if (wanted.isEmpty() || wanted.size() > 80)
            continue;
        // The position only moves forward, so a line that occurs twice in the text needs two
        // printed lines, and pieces of wrapped lines are passed over.
        while (at < printedLines.size() && printedLines[at] != wanted)
            ++at;
        if (at == printedLines.size()) {
            *why = QStringLiteral("line «%1» is not printed in its place").arg(wanted);
            return false;
        }
        ++at;
    }

    const QString fonts = ToolOutput("pdffonts", {path}, why);
    // The first two rows are the table's heading and its rule.
    const QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    if (rows.isEmpty()) {
        *why = QStringLiteral("no fonts in the printout:\n%1").arg(fonts);
        return false;
    }
    for (const QString &row : rows) {
        // name type [type] encoding emb sub uni object ID: emb is the 5th field from the end.
        const QStringList fields = row.split(' ', Qt::SkipEmptyParts);
        // Counted from the end because a type such as "CID TrueType" takes two fields. The size
        // test comes first to keep the index in range.
        if (fields.size() < 7 || fields[fields.size() - 5] != "yes") {
            *why = QStringLiteral("a font is not embedded:\n%1").arg(fonts);
            return false;
        }
    }

    const QList<PdfWord> words = PdfWords(path);
    if (words.isEmpty()) {
        *why = "no words in the printout";
        return false;
    }
    for (const PdfWord &word : words) {
        const double heightMm = word.box.height() / kPointsPerMm;
        // On a page of 595 × 842 pt this leaves about (28.3, 28.3) to (566.7, 813.7).
        const QRectF inner = QRectF(QPointF(0, 0), word.paper)
                                 .adjusted(10 * kPointsPerMm, 10 * kPointsPerMm, -10 * kPointsPerMm,
                                           -10 * kPointsPerMm);
        if (heightMm < 2.0 || !inner.contains(word.box)) {
            *why = QStringLiteral("word «%1» on page %2 is %3 mm tall at (%4, %5)-(%6, %7) pt "
                                  "on a %8 × %9 pt page")
                       .arg(word.text)
                       .arg(word.page)
                       .arg(heightMm, 0, 'f', 2)
                       .arg(word.box.left())
                       .arg(word.box.top())
                       .arg(word.box.right())
                       .arg(word.box.bottom())
                       .arg(word.paper.width())
                       .arg(word.paper.height());
            return false;
        }
    }
    return true;
}

} // namespace plunge_test
