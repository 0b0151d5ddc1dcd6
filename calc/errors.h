// Errors of the calculations. Each carries the Russian text the user is shown.
#pragma once

#include "input_field.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace calc {

// A field text that is not a number of the required form. Caught only by the
// calculations, which turn it into "Ошибка в исходных данных!" and then take
// the user to the field it names.
class ConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    // The same error, now knowing the field whose text it was.
    ConversionError(const ConversionError &error, InputField field)
        : std::runtime_error(error)
        , m_field(field)
    { }

    // None when the text was read outside a field.
    std::optional<InputField> Field() const { return m_field; }

private:
    std::optional<InputField> m_field;
};

// Base of every error of the general kind: not caught by a calculation, it ends
// the click and is shown by the program's general error report.
class CalcError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A floating-point invalid operation, division by zero or overflow.
class FloatingPointError : public CalcError
{
public:
    using CalcError::CalcError;
};

// Integer arithmetic on user values left the signed 32-bit range.
class IntegerOverflowError : public CalcError
{
public:
    using CalcError::CalcError;
};

// A file that could not be created, written, read or closed; the text names the
// file and the system's reason.
class FileError : public CalcError
{
public:
    using CalcError::CalcError;
};

// A text that the Windows-1251 code page cannot hold.
class EncodingError : public CalcError
{
public:
    using CalcError::CalcError;
};

} // namespace calc
