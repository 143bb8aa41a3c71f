/*
 * Shows a modal QMessageBox built from a table of eight kinds, indexed by the kind number, and
 * turns the button pressed into the program's result codes. Titulo's cases follow the same
 * numbering as the table.
 */
#include "screens/UMsj.h"

#include "entorno/ServiciosVentanas.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
struct Tipo {
    QMessageBox::Icon icono;
    QMessageBox::StandardButtons botones;
    QMessageBox::StandardButton porDefecto;
};

// The index is the kind number, and entry n must match Titulo's caption for n; for example, 3 is
// OK/Cancel with Cancel preselected.
const Tipo kTipos[8] = {
    {QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
    {QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
    {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok},
    {QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
    {QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok},
    {QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes},
};

// exec returns the StandardButton pressed; any other answer maps to mrNinguno.
int codigo(int boton) {
    switch (boton) {
        case QMessageBox::Ok:
            return mrAceptar;
        case QMessageBox::Cancel:
            return mrCancelar;
        case QMessageBox::Yes:
            return mrSi;
        case QMessageBox::No:
            return mrNo;
        default:
            return mrNinguno;
    }
}
}  // namespace

QString TMsj::Titulo(int tipo) {
    switch (tipo) {
        case 0:
            return u"Error"_s;
        case 1:
            return u"Información"_s;
        case 6:
            return u"Advertencia"_s;
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
            return u"Confirmación"_s;
        default:
            return QString();
    }
}

int TMsj::Mostrar(const QString& texto, int tipo) {
    // Checked before indexing the eight-entry table; an unknown kind shows no box.
    if (tipo < 0 || tipo > 7)
        return mrNinguno;
    const Tipo& t = kTipos[tipo];
    // Above the modal window that asks, if any, and modal to it.
    QMessageBox caja(t.icono, Titulo(tipo), texto, t.botones, QApplication::activeModalWidget());
    caja.setDefaultButton(t.porDefecto);
    return codigo(caja.exec());
}

}  // namespace qv
