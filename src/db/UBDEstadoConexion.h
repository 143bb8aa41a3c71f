#pragma once
// The state of this terminal's customer session, kept in table
// EstadoConexion so that a session survives a restart. Every property change
// is written at once, except while a batch or a load is under way. A setter
// that changes nothing writes nothing, unless the record holds changes not
// yet written (after Limpiar, a batch cut short or a failed write).
#include "db/UBDAcceso.h"

#include <QString>
#include <functional>

namespace qv {

class TBDEstadoConexion : public TBDAcceso {
public:
    explicit TBDEstadoConexion(TBaseDatos& bd);

    void Cargar() override;
    void AsignarCampos(TFila& fila) override;
    // Writes the record (TBDAcceso::Guardar); afterwards it matches the table.
    void Guardar();
    // Every property to its reset value; nothing is written.
    void Limpiar();
    void LimpiarYGuardar();
    // Runs the changes with write-through off, then writes once. The state
    // returns to normal even when a change or the write fails.
    void Lote(const std::function<void()>& cambios);

    quint8 Estado() const { return estado_; }
    void SetEstado(quint8 v);
    qint32 IDCliente() const { return idCliente_; }
    void SetIDCliente(qint32 v);
    const QString& NombreCliente() const { return nombreCliente_; }
    void SetNombreCliente(const QString& v);
    quint8 Edad() const { return edad_; }
    void SetEdad(quint8 v);
    const QString& HoraInicio() const { return horaInicio_; }
    void SetHoraInicio(const QString& v);
    const QString& HoraFin() const { return horaFin_; }
    void SetHoraFin(const QString& v);
    const QString& ProgramaActual() const { return programaActual_; }
    void SetProgramaActual(const QString& v);
    qint32 TiempoMaximo() const { return tiempoMaximo_; }
    void SetTiempoMaximo(qint32 v);
    qint32 TiempoUsado() const { return tiempoUsado_; }
    void SetTiempoUsado(qint32 v);
    qint32 IDTarifa() const { return idTarifa_; }
    void SetIDTarifa(qint32 v);
    qint8 TipoAsignacion() const { return tipoAsignacion_; }
    void SetTipoAsignacion(qint8 v);

private:
    template <typename T>
    void fijar(T& campo, const T& valor);

    // The table's row holds exactly the values in memory. The usage tick sets
    // the minutes used every few seconds and they change once a minute; only
    // a change is worth a write and its flush.
    bool escrito_ = false;

    quint8 estado_ = 0;
    qint32 idCliente_ = -1;
    QString nombreCliente_;
    quint8 edad_ = 0;
    QString horaInicio_;
    QString horaFin_;
    QString programaActual_;
    qint32 tiempoMaximo_ = 0;
    qint32 tiempoUsado_ = 0;
    qint32 idTarifa_ = -1;
    qint8 tipoAsignacion_ = -1;
};

}  // namespace qv
