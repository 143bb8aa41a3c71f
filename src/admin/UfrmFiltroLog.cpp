/*
 * Filters the log by two dates that both start on today. DatosInforme stores the range and the
 * rows the log database returns for it in datos_. MostrarInforme then previews those rows, sends
 * them to a printer, or saves them as a PDF when there is no printer. Two static hooks, alMostrar
 * and alInforme, replace the modal run and the report output when they are set. MostrarFiltroLog
 * puts a password prompt in front of the whole path.
 */
#include "admin/UfrmFiltroLog.h"

#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

namespace qv {

// Both hooks are empty by default, so the real modal run, preview and printer paths are used.
std::function<void(TfrmFiltroLog&)> TfrmFiltroLog::alMostrar;
std::function<void(const DatosInformeLog&, bool)> TfrmFiltroLog::alInforme;

TfrmFiltroLog::TfrmFiltroLog(TBDLog& log, Mensajes* mensajes, QWidget* parent)
    : TfrmFiltroBase(mensajes, parent), log_(log) {
    setWindowTitle(u"Filtro del Log"_s);
    const QDate hoy = Ahora().date();
    // Builds one label and date picker pair at height y, with the picker set to today's date.
    auto fecha = [this, hoy](const QString& texto, int y) {
        auto* l = new QLabel(texto, this);
        l->setGeometry(24, y, 90, 22);
        auto* d = new QDateEdit(hoy, this);
        d->setDisplayFormat(u"dd/MM/yyyy"_s);
        d->setCalendarPopup(true);
        d->setGeometry(120, y, 150, 22);
        return d;
    };
    dtpIni = fecha(u"Fecha inicio"_s, 30);
    dtpFin = fecha(u"Fecha fin"_s, 66);
}

// The range and generation time are stored in datos_ before the query, so the report sees the same
// values the query used. The wait cursor shows only around the query. An empty result returns
// false, and Ejecutar turns that into a notice.
bool TfrmFiltroLog::DatosInforme() {
    datos_.desde = dtpIni->date();
    datos_.hasta = dtpFin->date();
    datos_.generado = Ahora();
    TfrmBase::CursorEspera(true);
    datos_.filas = log_.AbrirInforme(datos_.desde, datos_.hasta);
    TfrmBase::CursorEspera(false);
    return !datos_.filas.isEmpty();
}

// Uses the application's temp folder, or the system temp folder when there is no application
// object. The name follows the pattern "Log <desde> a <hasta>.pdf", with both dates written as
// yyyy-MM-dd.
QString TfrmFiltroLog::RutaPdf(const DatosInformeLog& datos) {
    const QString carpeta = AppBase() ? AppBase()->CarpetaTemp() : QDir::tempPath();
    return QDir(carpeta).filePath(u"Log "_s + datos.desde.toString(u"yyyy-MM-dd"_s) + u" a "_s +
                                  datos.hasta.toString(u"yyyy-MM-dd"_s) + u".pdf"_s);
}

void TfrmFiltroLog::MostrarInforme(bool imprimir) {
    // When alInforme is set, it takes precedence over every output path below.
    if (alInforme) {
        alInforme(datos_, imprimir);
        return;
    }
    if (!imprimir) {
        QPrintPreviewDialog vista(this);
        vista.setWindowTitle(u"Log de Quelvo Cyber"_s);
        // The preview asks for pages each time it repaints, so datos_ is drawn again on every
        // request and must stay loaded while the dialog is open.
        connect(&vista, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* impresora) { InformeLog::Dibujar(*impresora, datos_); });
        vista.setWindowState(Qt::WindowMaximized);
        vista.exec();
        return;
    }
    // Without a printer the report becomes a PDF file the staff can keep.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        const QString ruta = RutaPdf(datos_);
        // The notice appears only when the file was written and a Mensajes was given.
        if (InformeLog::GuardarPdf(datos_, ruta) && mensajes_)
            mensajes_->MostrarInformacion(QString(), u"No hay ninguna impresora. El informe se ha guardado en "_s +
                                                         QDir::toNativeSeparators(ruta));
        return;
    }
    QPrinter impresora;
    QPrintDialog dialogo(&impresora, this);
    // If the print dialog is cancelled, nothing is drawn.
    if (dialogo.exec() == QDialog::Accepted)
        InformeLog::Dibujar(impresora, datos_);
}

void TfrmFiltroLog::MostrarFiltroLog(TBDLog& log, const QString& password, Contrasena& contrasena, Mensajes* mensajes) {
    // A wrong or cancelled password returns before any window is created.
    if (!contrasena.PedirPassword(u"Ver el log del equipo"_s, password))
        return;
    auto* v = TfrmBase::Crear<TfrmFiltroLog>(log, mensajes);
    // The window is not freed on close, so it is still alive after exec or the hook returns, and
    // it is deleted here.
    v->SetLiberarAlCerrar(false);
    v->move(CentrarEnPantalla(v->size()));
    if (alMostrar)
        alMostrar(*v);
    else
        v->exec();
    delete v;
}

}  // namespace qv
