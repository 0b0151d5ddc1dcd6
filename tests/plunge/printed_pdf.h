// What a printed protocol looks like on paper, read back from the PDF with
// poppler's tools: its text, its fonts and where each word stands.
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace plunge_test {

struct PdfWord
{
    QString text;
    int page = 0; // from 1
    QRectF box;   // points, from the page's top left corner
    QSizeF paper; // points
};

// Every word with its box (pdftotext -bbox); empty when the file cannot be read.
QList<PdfWord> PdfWords(const QString &path);

// The number of pages (pdfinfo), 0 when the file cannot be read.
int PdfPages(const QString &path);

// Checks that a printout is the text and can be read on paper: every
// character of the text in order (white space aside), each line of the text
// found in order among the printed lines, every font embedded, every word at
// least 2 mm tall and at least 10 mm inside the paper's edges. False with the
// reason otherwise.
bool IsLegiblePrintout(const QString &path, const QString &text, QString *why);

} // namespace plunge_test
