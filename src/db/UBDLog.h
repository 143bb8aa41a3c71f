#pragma once
// The event log: one row per program start and close and per customer
// session start and end, kept below a fixed size, and the report of starts
// and closes between two dates.
#include "db/UBDAcceso.h"
#include "entorno/Estados.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qv {

class TAplicacionBase;
class TBDEstadoConexion;

// One line of the log report.
struct TFilaInformeLog {
    QDateTime FechaHora;
    int Tipo = 0;
    QString Notas;
    QString CalcNotas;
};

class TBDLog : public TBDAcceso {
public:
    // Above this many rows the oldest block is pruned before the next entry.
    static constexpr int kMaximoFilas = 50000;
    static constexpr int kBloquePoda = 2000;
    // How the report shows FechaHora.
    static QString FormatoFechaHora() { return QStringLiteral("dd/MM/yyyy hh:mm"); }
    static QString CampoFecha() { return QStringLiteral("FechaHora"); }
    static QString CampoMotivo() { return QStringLiteral("CalcNotas"); }

    // Entries are stamped with the platform clock of app when given.
    explicit TBDLog(TBaseDatos& bd);
    TBDLog(TBaseDatos& bd, TAplicacionBase& app);

    void RegistrarInicio();
    void RegistrarInicioSesion(const TBDEstadoConexion& estado);
    void RegistrarFinSesion(const TBDEstadoConexion& estado);
    void RegistrarCierre(TAccionSalir accion);

    // Program starts and closes from the first instant of desde to the last
    // of hasta, in the order they were written.
    QList<TFilaInformeLog> AbrirInforme(const QDate& desde, const QDate& hasta);
    // The reason shown for a row of the report.
    static QString CalcNotas(int tipo, const QString& notas);

    // Nothing to load: entries are only written.
    void Cargar() override {}
    void AsignarCampos(TFila& fila) override;

    quint8 Tipo() const { return tipo_; }
    const QString& Notas() const { return notas_; }

private:
    void registrar(quint8 tipo, const QString& notas);
    bool sobrepasaMaximo();

    TAplicacionBase* app_ = nullptr;
    quint8 tipo_ = 0;
    QString notas_;
};

}  // namespace qv
