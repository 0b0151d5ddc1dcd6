// The 31 lines of "protokol.txt", gathered by section and handed to the
// system at each flush and at the closing, where a write's error shows.
#include "protocol_file.h"
#include "extended.h"

#include "cp1251.h"
#include "errors.h"
#include "number_text.h"
#include "system_reason.h"

#include <cerrno>

namespace calc {

namespace {

constexpr std::string_view kRule
    = "---------------------------------------------------------------------";

} // namespace

ProtocolFile::~ProtocolFile()
{
    // A destructor has no one to report to, so the errno is dropped; a caller that must learn of a
    // failed write or commit calls CloseProtocol first.
    Finish();
}

void ProtocolFile::OpenProtocol(const std::filesystem::path &path)
{
    // The name is stored before Start so that the message of a refused start can quote it, and
    // both buffers are emptied so that text from an earlier use of the object cannot enter the new
    // file.
    m_name = path.string();
    m_section.clear();
    m_written.clear();
    if (const FileFailure failure = m_file.Start(m_name))
        ThrowCannotCreate(failure.reason);
}

int ProtocolFile::WriteOut()
{
    if (m_written.empty())
        return 0;
    const FileFailure failure = m_file.Write(m_written);
    // Emptied whether or not the write succeeded, so the same bytes are never handed over twice.
    m_written.clear();
    return failure.error;
}

// The commit comes only after the last bytes were written without error; the other order could put
// an incomplete file in the place of the earlier protocol. A file that was never started counts as
// success.
int ProtocolFile::Finish()
{
    if (!m_file.Started())
        return 0;
    if (const int error = WriteOut(); error != 0)
        return error;
    return m_file.Commit().error;
}

void ProtocolFile::ThrowCannotCreate(const std::string &reason) const
{
    throw FileError("Не удалось создать файл протокола «" + m_name + "»: " + reason + ".");
}

// Abandoning has to come before the throw: unwinding may run the destructor, whose Finish would
// otherwise commit a file that lacks the failed bytes.
void ProtocolFile::ThrowCannotWrite(int error)
{
    // Nothing of a failed write takes the place of the earlier protocol.
    m_file.Abandon();
    throw FileError("Не удалось записать файл протокола «" + m_name + "»: " + SystemReason(error)
                    + ".");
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
    // m_section is cleared only after a successful conversion, so it still holds the text to
    // quote. With "ab\r\ncd\r\n" and a gap at offset 5, rfind gives 2, so the line starts at 4,
    // find gives 6, and "cd" is quoted. In the first line rfind finds nothing and the quote starts
    // at 0.
    if (!bytes) {
        // Name the line that holds the first character the code page cannot hold.
        const std::size_t at = FirstCp1251Gap(m_section).value_or(Cp1251Gap {0, 0}).offset;
        const std::size_t start = m_section.rfind("\r\n", at);
        const std::size_t from = start == std::string::npos ? 0 : start + 2;
        const std::size_t end = m_section.find("\r\n", at);
        throw EncodingError("Строку протокола нельзя записать в кодировке Windows-1251: «"
                            + m_section.substr(from, end == std::string::npos ? end : end - from)
                            + "»");
    }
    m_section.clear();
    // Without an open file the section would be lost unnoticed, because Finish returns 0 when
    // nothing was started.
    if (!m_file.Started())
        ThrowCannotWrite(EBADF);
    // The bytes are only gathered here; a disk error shows at the next FlushProtocol or
    // CloseProtocol.
    m_written.append(*bytes);
}

void ProtocolFile::WriteProtocolHeader()
{
    WriteLine("                     Протокол результатов расчета");
    WriteLine(kRule);
    WriteLine("При следующих исходных данных:");
    WriteSection();
}

// The two texts go in as given. If one holds a character outside Windows-1251, WriteSection throws
// and none of these six lines reaches the file, while sections gathered before stay.
void ProtocolFile::WriteLosEcho(std::string_view wheelTypeText, std::string_view variantText,
                                std::int32_t Z, double B, std::int32_t m, double S)
{
    WriteLine("Вид обрабатываемого колеса: " + std::string(wheelTypeText));
    WriteLine("Номер варианта: " + std::string(variantText));
    WriteLine("Число зубъев колеса Z: " + WholeText(Z) + " штук");
    // The width is a minimum: 5 degrees with one decimal is already "5.0", three characters, so no
    // blanks are added.
    WriteLine("Угол наклона зубьев B: " + FixedText(RadiansToDegrees(Extended(B)), 3, 1)
              + " градус");
    WriteLine("Модуль m: " + WholeText(m) + " мм");
    WriteLine("Величина подачи S: " + FixedText(Extended(S), 1, 1) + " мм/об");
    WriteSection();
}

void ProtocolFile::WriteHobEcho(double da0, double z0, double a0, double tau, double ha1,
                                double ca1, std::int32_t i)
{
    WriteLine("Наружный диаметр новой ЧМФ da0: " + FixedText(Extended(da0), 3, 1) + " мм");
    // Shown without decimals, so a z0 of 9.5 appears as 10 although ComputeRelief divides by 9.5.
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
    // K' and K can differ: a K' of 4.3 gives K = trunc(4.3 / 0.5 + 0.5) * 0.5 = 4.5.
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

// Writes without committing, so the earlier protocol stays in place until the file is closed.
void ProtocolFile::FlushProtocol()
{
    if (const int error = WriteOut(); error != 0)
        ThrowCannotWrite(error);
}

void ProtocolFile::CloseProtocol()
{
    if (const int error = Finish(); error != 0)
        ThrowCannotWrite(error);
}

} // namespace calc
