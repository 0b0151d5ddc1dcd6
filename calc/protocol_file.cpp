// The 31 lines of "protokol.txt", written through one buffered stream; errors
// of the stream surface at the latest when the file is closed.
#include "protocol_file.h"
#include "extended.h"

#include "cp1251.h"
#include "errors.h"
#include "number_text.h"
#include "system_reason.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calc {

namespace {

constexpr std::string_view kRule
    = "---------------------------------------------------------------------";

} // namespace

ProtocolFile::~ProtocolFile()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void ProtocolFile::OpenProtocol(const std::filesystem::path &path)
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_name = path.string();
    m_section.clear();
    // O_NONBLOCK: a FIFO under the name must not stop the run at the open;
    // without a reader the open fails at once, with one it is refused below.
    // Truncated only once it is known to be a regular file.
    const int fd
        = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat info = {};
        if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            ThrowCannotCreate("это не обычный файл");
        }
        ThrowCannotCreate(SystemReason(error));
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowCannotCreate(SystemReason(error));
    }
    // A FIFO, a socket or a block device is no place for a protocol. A
    // character device such as /dev/full or /dev/null is written as the user
    // asked, and its failures are write errors.
    if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode)) {
        ::close(fd);
        ThrowCannotCreate("это не обычный файл");
    }
    if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowCannotCreate(SystemReason(error));
    }
    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
        const int error = errno;
        ::close(fd);
        ThrowCannotCreate(SystemReason(error));
    }
}

void ProtocolFile::ThrowCannotCreate(const std::string &reason) const
{
    throw FileError("Не удалось создать файл протокола «" + m_name + "»: " + reason + ".");
}

void ProtocolFile::ThrowCannotWrite() const
{
    throw FileError(
        "Не удалось записать файл протокола «" + m_name + "»: " + SystemReason(errno) + ".");
}

void ProtocolFile::WriteLine(std::string_view utf8Line)
{
    m_section.append(utf8Line);
    m_section.append("\r\n");
}

void ProtocolFile::WriteSection()
{
    // One conversion and one write for each section, not for each line.
    const std::optional<std::string> bytes = Utf8ToCp1251(m_section);
    if (!bytes) {
        // Name the first line the code page cannot hold.
        std::string_view rest = m_section;
        std::string_view line = rest;
        for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;
             rest.remove_prefix(end + 2)) {
            line = rest.substr(0, end);
            if (!Utf8ToCp1251(line)) {
                break;
            }
        }
        throw EncodingError("Строку протокола нельзя записать в кодировке Windows-1251: «"
            + std::string(line) + "»");
    }
    m_section.clear();
    errno = 0;
    if (m_file == nullptr
        || std::fwrite(bytes->data(), 1, bytes->size(), m_file) != bytes->size()) {
        ThrowCannotWrite();
    }
}

void ProtocolFile::WriteProtocolHeader()
{
    WriteLine("                     Протокол результатов расчета");
    WriteLine(kRule);
    WriteLine("При следующих исходных данных:");
    WriteSection();
}

void ProtocolFile::WriteLosEcho(std::string_view wheelTypeText, std::string_view variantText,
    std::int32_t Z, double B, std::int32_t m, double S)
{
    WriteLine("Вид обрабатываемого колеса: " + std::string(wheelTypeText));
    WriteLine("Номер варианта: " + std::string(variantText));
    WriteLine("Число зубъев колеса Z: " + WholeText(Z) + " штук");
    WriteLine(
        "Угол наклона зубьев B: " + FixedText(RadiansToDegrees(Extended(B)), 3, 1) + " градус");
    WriteLine("Модуль m: " + WholeText(m) + " мм");
    WriteLine("Величина подачи S: " + FixedText(Extended(S), 1, 1) + " мм/об");
    WriteSection();
}

void ProtocolFile::WriteHobEcho(
    double da0, double z0, double a0, double tau, double ha1, double ca1, std::int32_t i)
{
    WriteLine("Наружный диаметр новой ЧМФ da0: " + FixedText(Extended(da0), 3, 1) + " мм");
    WriteLine("Число стружечных канавок ЧМФ z0: " + FixedText(Extended(z0), 1, 0) + " шт.");
    WriteLine("Задний угол зубьев ЧМФ a0: " + FixedText(RadiansToDegrees(Extended(a0)), 3, 1)
        + " градус");
    WriteLine("Отношение угла положения расчётного сечения и искомого угла");
    WriteLine("зубьев ЧМФ tau: " + FixedText(Extended(tau), 3, 2));
    WriteLine("Коэффициент высоты головки зуба колеса ha1: " + FixedText(Extended(ha1), 3, 2));
    WriteLine("Коэффициент радиального зазора ca1: " + FixedText(Extended(ca1), 3, 2));
    WriteLine("Число заходов зубьев ЧМФ i: " + WholeText(i) + " шт.");
    WriteLine(kRule);
    WriteLine("");
    WriteSection();
}

void ProtocolFile::WriteProtocolResults(const PlungeResult &result)
{
    WriteLine("                           Результаты расчета");
    WriteLine(kRule);
    WriteLine(" Получены следующие исходные данные");
    WriteLine("Длина профилирующего участка ЧМФ на входной или выходной частях");
    WriteLine("фрезы Los: " + FixedText(Extended(result.Los), 3, 3) + " мм");
    WriteLine("K': " + FixedText(Extended(result.KPrime), 1, 1) + " мм");
    // K is a multiple of 0.5; one decimal shows it as computed (4.5, not 5).
    WriteLine("Падение затылка основного (первого) затылования K: "
        + FixedText(Extended(result.K), 1, 1) + " мм");
    WriteLine("Диаметр делительного цилиндра ЧМФ в расчётном сечении dt0: "
        + FixedText(Extended(result.dt0), 1, 1) + " мм");
    WriteLine("Угол подъёма винтовой линии зубъев ЧМФ на делительном цилиндре");
    WriteLine("в расчётном сечении wt: " + FixedText(RadiansToDegrees(Extended(result.wt)), 1, 1)
        + " град");
    WriteLine("Величина врезания dvr: " + FixedText(Extended(result.dvr), 3, 3) + " мм");
    WriteLine(kRule);
    WriteSection();
}

void ProtocolFile::FlushProtocol()
{
    errno = 0;
    if (m_file != nullptr && std::fflush(m_file) != 0) {
        ThrowCannotWrite();
    }
}

void ProtocolFile::CloseProtocol()
{
    if (m_file == nullptr) {
        return;
    }
    std::FILE *file = m_file;
    m_file = nullptr;
    errno = 0;
    const bool hadError = std::ferror(file) != 0;
    const int closed = std::fclose(file);
    if (hadError || closed != 0) {
        ThrowCannotWrite();
    }
}

} // namespace calc
