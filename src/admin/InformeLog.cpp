/*
 * Lays out the log report on A4 portrait pages measured in points. Each page has a header, a
 * column bar, and at most FilasPorPagina rows. Paginas and FilasPorPagina use the same band
 * constants as Dibujar, so the page count matches what is drawn. GuardarPdf hands Dibujar a 300
 * dpi PDF writer.
 */
#include "admin/InformeLog.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "entorno/UAplicacionBase.h"

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// The page in points (A4 portrait) and the report's bands.
constexpr int kAncho = 595;
constexpr int kAlto = 842;
constexpr int kMargen = 40;
constexpr int kCabecera = 96;
constexpr int kColumnas = 22;
constexpr int kFila = 16;
}  // namespace

QString InformeLog::TextoFiltrado(const QDate& desde, const QDate& hasta) {
    if (desde == hasta)
        return formato(u"del %s"_s, {TextoFecha(desde)});
    return formato(u"entre el %s y el %s"_s, {TextoFecha(desde), TextoFecha(hasta)});
}

// (842 - 2*40 - 96 - 22) / 16 = 644 / 16, which gives 40 rows per page after integer division.
int InformeLog::FilasPorPagina() { return (kAlto - 2 * kMargen - kCabecera - kColumnas) / kFila; }

// Rounds up, with at least one page, so an empty report still prints its header. For example, 0
// rows gives 1 page, 40 rows give 1, and 41 rows give 2.
int InformeLog::Paginas(int filas) { return qMax(1, (filas + FilasPorPagina() - 1) / FilasPorPagina()); }

void InformeLog::Dibujar(QPagedPaintDevice& d, const DatosInformeLog& datos) {
    d.setPageSize(QPageSize(QPageSize::A4));
    d.setPageOrientation(QPageLayout::Portrait);
    QPainter p(&d);
    // Work in points whatever the device's resolution.
    const qreal escala = d.logicalDpiX() / 72.0;
    // At 300 dots per inch the scale is 300/72, about 4.17, so the point constants map to device
    // pixels.
    p.scale(escala, escala);
    const int total = Paginas(static_cast<int>(datos.filas.size()));
    QFont normal(u"Arial"_s, 9);
    QFont titulo(u"Arial"_s, 14, QFont::Bold);
    QFont negrita(u"Arial"_s, 9, QFont::Bold);
    const int ancho = kAncho - 2 * kMargen;
    const int colFecha = 110;
    // Every page repeats the title, page number, generation time and filter text, so each printed
    // page stands alone.
    for (int pagina = 1; pagina <= total; ++pagina) {
        if (pagina > 1)
            d.newPage();
        int y = kMargen;
        p.setFont(titulo);
        p.drawText(QRect(kMargen, y, ancho, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   formato(u"Log de %s"_s, {u"Quelvo Cyber"_s}));
        p.setFont(normal);
        p.drawText(QRect(kMargen, y, ancho, 24), Qt::AlignRight | Qt::AlignVCenter,
                   u"Página "_s + QString::number(pagina) + u' ' + QString(u"de %d"_s).replace(u"%d"_s, QString::number(total)));
        y += 30;
        p.drawText(QRect(kMargen, y, ancho, kFila), Qt::AlignLeft | Qt::AlignVCenter,
                   u"Generado el "_s + TextoFechaHora(datos.generado));
        y += kFila;
        p.drawText(QRect(kMargen, y, ancho, kFila), Qt::AlignLeft | Qt::AlignVCenter,
                   formato(u"Filtrado %s"_s, {TextoFiltrado(datos.desde, datos.hasta)}));
        // The column bar always starts at the same height on every page, whatever height the
        // header lines used.
        y = kMargen + kCabecera;
        p.fillRect(QRect(kMargen, y, ancho, kColumnas - 4), QColor(210, 210, 210));
        p.setFont(negrita);
        p.drawText(QRect(kMargen + 4, y, colFecha, kColumnas - 4), Qt::AlignLeft | Qt::AlignVCenter, u"Fecha hora"_s);
        p.drawText(QRect(kMargen + 4 + colFecha, y, ancho - colFecha, kColumnas - 4), Qt::AlignLeft | Qt::AlignVCenter,
                   u"Motivo"_s);
        y += kColumnas;
        p.setFont(normal);
        // Each page shows its own slice of rows. With 40 rows per page, page 2 draws rows 40 to
        // 79, and the last page stops at the end of the list.
        const int primera = (pagina - 1) * FilasPorPagina();
        const int ultima = qMin(static_cast<int>(datos.filas.size()), primera + FilasPorPagina());
        for (int i = primera; i < ultima; ++i) {
            const TFilaInformeLog& f = datos.filas[i];
            p.drawText(QRect(kMargen + 4, y, colFecha, kFila), Qt::AlignLeft | Qt::AlignVCenter,
                       f.FechaHora.toString(TBDLog::FormatoFechaHora()));
            p.drawText(QRect(kMargen + 4 + colFecha, y, ancho - colFecha, kFila), Qt::AlignLeft | Qt::AlignVCenter,
                       f.CalcNotas);
            y += kFila;
        }
    }
}

bool InformeLog::GuardarPdf(const DatosInformeLog& datos, const QString& ruta) {
    QPdfWriter pdf(ruta);
    pdf.setResolution(300);
    pdf.setTitle(formato(u"Log de %s"_s, {u"Quelvo Cyber"_s}));
    pdf.setCreator(u"Quelvo Cyber"_s);
    Dibujar(pdf, datos);
    // Success is judged by whether the file exists once drawing ends.
    return QFileInfo::exists(ruta);
}

}  // namespace qv
