// The 31 lines of "protokol.txt", written through one buffered stream; errors
// of the stream surface at the latest when the file is closed.
#include "protocol_file.h"
#include "extended.h"

#include "cp1251.h"
#include "errors.h"
#include "number_text.h"
#include "regular_file.h"
#include "system_reason.h"

#include <cerrno>

namespace calc {

namespace {

// Writes the whole of the file `from` over `to` in place; 0 or the errno.
int RewriteFromFile(const std::string &from, const std::string &to)
{
    OpenedFile source = OpenRegularFile(from.c_str(), FileUse::Read);
    if (source.file.Get() < 0) {
        return source.error != 0 ? source.error : EINVAL;
    }
    std::string bytes(static_cast<std::size_t>(source.size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long long got = ReadFileAt(source.file.Get(), bytes.data() + done,
                                         bytes.size() - done, static_cast<long long>(done));
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return RewriteInPlace(to, bytes);
}

constexpr std::string_view kRule
    = "---------------------------------------------------------------------";

} // namespace

ProtocolFile::~ProtocolFile()
{
    Finish();
}

void ProtocolFile::OpenProtocol(const std::filesystem::path &path)
{
    Abandon();
    m_name = path.string();
    m_section.clear();
    m_final = FinalName(m_name);
    OpenedFile existing = OpenRegularFile(m_final.c_str(), FileUse::Write);
    if (existing.file.Get() < 0 && existing.error != ENOENT) {
        ThrowCannotCreate(existing.reason);
    }
    FileDescriptor target;
    if (existing.device) {
        // A character device such as /dev/full or /dev/null is written as
        // the user asked, and its failures are write errors.
        target = std::move(existing.file);
    } else {
        NewFile made = CreateFileBeside(m_final, existing.file.Get());
        if (made.file.Get() >= 0) {
            m_temporary = made.name;
            target = std::move(made.file);
        } else if (existing.file.Get() >= 0 && (made.error == EACCES || made.error == EPERM)) {
            // A folder that takes no new file still lets an existing
            // writable protocol be rewritten in place.
            if (const int error = EmptyFile(existing.file); error != 0) {
                ThrowCannotCreate(SystemReason(error));
            }
            target = std::move(existing.file);
        } else {
            ThrowCannotCreate(SystemReason(made.error));
        }
    }
    m_file = ::fdopen(target.Get(), "wb");
    if (m_file == nullptr) {
        const int error = errno;
        target.Reset();
        Abandon();
        ThrowCannotCreate(SystemReason(error));
    }
    target.Release();
}

bool ProtocolFile::Finish()
{
    if (m_file == nullptr) {
        return true;
    }
    std::FILE *file = m_file;
    m_file = nullptr;
    errno = 0;
    const bool hadError = std::ferror(file) != 0;
    const bool closed = std::fclose(file) == 0;
    int error = errno;
    bool renamed = false;
    if (!hadError && closed && !m_temporary.empty()) {
        error = ReplaceByRename(m_temporary, m_final);
        renamed = error == 0;
        // A folder of all users with the sticky bit lets only a file's owner
        // rename over it: a protocol this user may write is rewritten in place.
        if (error == EPERM) {
            error = RewriteFromFile(m_temporary, m_final);
        }
    }
    const bool done = !hadError && closed && error == 0;
    if (!renamed && !m_temporary.empty()) {
        RemoveFile(m_temporary);
    }
    m_temporary.clear();
    errno = error;
    return done;
}

void ProtocolFile::Abandon()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.empty()) {
        RemoveFile(m_temporary);
        m_temporary.clear();
    }
}

void ProtocolFile::ThrowCannotCreate(const std::string &reason) const
{
    throw FileError("Не удалось создать файл протокола «" + m_name + "»: " + reason + ".");
}

void ProtocolFile::ThrowCannotWrite(int error)
{
    // Nothing of a failed write takes the place of the earlier protocol.
    Abandon();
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
    errno = 0;
    if (m_file == nullptr
        || std::fwrite(bytes->data(), 1, bytes->size(), m_file) != bytes->size()) {
        ThrowCannotWrite(errno);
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
        ThrowCannotWrite(errno);
    }
}

void ProtocolFile::CloseProtocol()
{
    if (!Finish()) {
        ThrowCannotWrite(errno);
    }
}

} // namespace calc
