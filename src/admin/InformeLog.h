#pragma once
// The printable log report: program starts and closes between two dates,
// two columns on A4 portrait pages with a page header on each page.
#include "db/UBDLog.h"

#include <QDate>
#include <QDateTime>
#include <QList>

class QPagedPaintDevice;

namespace qv {

struct DatosInformeLog {
    QList<TFilaInformeLog> filas;
    QDate desde;
    QDate hasta;
    QDateTime generado;
};

class InformeLog {
public:
    // "del d" for one day, else "entre el d1 y el d2" (short date format).
    static QString TextoFiltrado(const QDate& desde, const QDate& hasta);
    static int FilasPorPagina();
    static int Paginas(int filas);
    // Draws every page on the device (new pages as needed).
    static void Dibujar(QPagedPaintDevice& dispositivo, const DatosInformeLog& datos);
    // Writes the report as a PDF file; false when the file cannot be written.
    static bool GuardarPdf(const DatosInformeLog& datos, const QString& ruta);
};

}  // namespace qv
