#pragma once
// The log filter: two dates, then the report of program starts and closes.
#include "admin/InformeLog.h"
#include "admin/UfrmFiltroBase.h"

#include <functional>

class QDateEdit;

namespace qv {

class Contrasena;
class TBDLog;

class TfrmFiltroLog : public TfrmFiltroBase {
    Q_OBJECT

public:
    TfrmFiltroLog(TBDLog& log, Mensajes* mensajes, QWidget* parent = nullptr);

    QDateEdit* dtpIni;
    QDateEdit* dtpFin;
    const DatosInformeLog& Datos() const { return datos_; }

    // Asks the password titled "Ver el log del equipo"; when it is right,
    // shows the filter modally.
    static void MostrarFiltroLog(TBDLog& log, const QString& password, Contrasena& contrasena, Mensajes* mensajes);
    // Receive the filter before it is shown and each report instead of the
    // preview or the printer (tests); the filter is not run modally then.
    static std::function<void(TfrmFiltroLog&)> alMostrar;
    static std::function<void(const DatosInformeLog&, bool imprimir)> alInforme;
    // Where printing goes when the machine has no printer.
    static QString RutaPdf(const DatosInformeLog& datos);

protected:
    void MostrarInforme(bool imprimir) override;
    bool DatosInforme() override;

private:
    TBDLog& log_;
    DatosInformeLog datos_;
};

}  // namespace qv
