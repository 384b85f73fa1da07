#pragma once

#include "common/report/document.h"

#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QPrinter;

namespace report {

// Paints one page into target (device coordinates of the painter; the page is scaled to its width).
void paintPage(QPainter& painter, const Document& document, int page, const QRectF& target);

// Prints the pages as laid out (the printer's page range is honoured). False with *error on failure.
bool printDocument(const Document& document, QPrinter& printer, QString* error = nullptr);

// Exports; each writes the whole file or reports why it could not (in *error, Indonesian).
bool writePdf(const Document& document, const QString& fileName, QString* error = nullptr);
bool writeXlsx(const Document& document, const QString& fileName, QString* error = nullptr);
bool writeRtf(const Document& document, const QString& fileName, QString* error = nullptr);
// The RTF text itself.
QByteArray toRtf(const Document& document);

// Draws a barcode with the code into rect (device coordinates), the code under the bars when asked.
// Code 128 set A by default; replaceable for other symbologies or tests.
using BarcodePainter = std::function<void(QPainter&, const QRectF& rect, const QString& code, bool caption)>;
void setBarcodePainter(BarcodePainter painter);

} // namespace report
