/*
 * Keeps the session record in memory and sends each change to the table through fijar, which
 * writes at once only while ModoEscritura is kEscrituraNormal. Limpiar, Lote and Cargar switch the
 * mode with a TModoTemporal, so their setters change memory only, and escrito_ records whether the
 * row still matches, so a later setter or Guardar finishes any write left pending.
 */
#include "db/UBDEstadoConexion.h"

#include "db/Consulta.h"
#include "db/UBaseDatos.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Puts the write-through state back however the block is left.
class TModoTemporal {
public:
    // Saves the mode in force before switching, so a nested use (Cargar calling Limpiar) unwinds
    // to the outer mode rather than to normal.
    TModoTemporal(TBDAcceso& a, quint8 modo) : a_(a), anterior_(a.ModoEscritura()) { a_.FijarModoEscritura(modo); }
    ~TModoTemporal() { a_.FijarModoEscritura(anterior_); }
    TModoTemporal(const TModoTemporal&) = delete;
    TModoTemporal& operator=(const TModoTemporal&) = delete;

private:
    TBDAcceso& a_;
    quint8 anterior_;
};

}  // namespace

TBDEstadoConexion::TBDEstadoConexion(TBaseDatos& bd) : TBDAcceso(&bd, u"EstadoConexion"_s) {}

template <typename T>
void TBDEstadoConexion::fijar(T& campo, const T& valor) {
    if (campo != valor) {
        campo = valor;
        escrito_ = false;
    }
    // In any mode but kEscrituraNormal a change only marks the record unwritten, leaving the write
    // to the Guardar that ends Lote or LimpiarYGuardar.
    if (ModoEscritura() == kEscrituraNormal && !escrito_)
        Guardar();
}

void TBDEstadoConexion::Guardar() {
    // Cleared first so that, if the base write throws, escrito_ stays false and the next setter in
    // normal mode retries the write.
    escrito_ = false;
    TBDAcceso::Guardar();
    escrito_ = true;
}

void TBDEstadoConexion::SetEstado(quint8 v) { fijar(estado_, v); }
void TBDEstadoConexion::SetIDCliente(qint32 v) { fijar(idCliente_, v); }
void TBDEstadoConexion::SetNombreCliente(const QString& v) { fijar(nombreCliente_, v); }
void TBDEstadoConexion::SetEdad(quint8 v) { fijar(edad_, v); }
void TBDEstadoConexion::SetHoraInicio(const QString& v) { fijar(horaInicio_, v); }
void TBDEstadoConexion::SetHoraFin(const QString& v) { fijar(horaFin_, v); }
void TBDEstadoConexion::SetProgramaActual(const QString& v) { fijar(programaActual_, v); }
void TBDEstadoConexion::SetTiempoMaximo(qint32 v) { fijar(tiempoMaximo_, v); }
void TBDEstadoConexion::SetTiempoUsado(qint32 v) { fijar(tiempoUsado_, v); }
void TBDEstadoConexion::SetIDTarifa(qint32 v) { fijar(idTarifa_, v); }
void TBDEstadoConexion::SetTipoAsignacion(qint8 v) { fijar(tipoAsignacion_, v); }

void TBDEstadoConexion::Limpiar() {
    // Under this mode each setter below only changes memory and marks the record unwritten when
    // the value moves, e.g. an IDCliente of 42 becomes -1 without a write.
    TModoTemporal m(*this, kEscrituraLimpiando);
    SetEstado(0);
    SetIDCliente(-1);
    SetNombreCliente(QString());
    SetEdad(0);
    SetHoraInicio(QString());
    SetHoraFin(QString());
    SetProgramaActual(QString());
    SetTiempoMaximo(0);
    SetTiempoUsado(0);
    SetIDTarifa(-1);
    SetTipoAsignacion(-1);
}

void TBDEstadoConexion::LimpiarYGuardar() {
    // Limpiar's TModoTemporal has already restored the mode on return, and the Guardar below
    // writes the reset row unconditionally.
    Limpiar();
    Guardar();
}

void TBDEstadoConexion::Lote(const std::function<void()>& cambios) {
    TModoTemporal m(*this, kEscrituraLimpiando);
    cambios();
    // Runs while the clearing mode is still set; Guardar calls the base write directly, so the
    // mode does not hold it back. If cambios throws, this line is skipped and escrito_ stays false
    // when anything changed.
    Guardar();
}

void TBDEstadoConexion::Cargar() {
    // The setters below fill memory without writing the values just read back to the table.
    TModoTemporal m(*this, kEscrituraCargando);
    TConsulta q(bd(),
                u" Select IDCliente, NombreCliente, Estado, HoraInicio, HoraFin, ProgramaActual, "
                "TiempoMaximo, TiempoUsado, IDTarifa, TipoAsignacion, Edad from EstadoConexion"_s);
    if (!q.Siguiente()) {
        Limpiar();
        escrito_ = false;  // there is no row to match
        return;
    }
    // The narrowing casts keep the low bits of a value too wide for its field, e.g. an Edad of 300
    // becomes 44.
    SetIDCliente(qint32(q.Entero(u"IDCliente"_s)));
    SetNombreCliente(q.Texto(u"NombreCliente"_s));
    SetEdad(quint8(q.Entero(u"Edad"_s)));
    SetEstado(quint8(q.Entero(u"Estado"_s)));
    SetHoraInicio(q.Texto(u"HoraInicio"_s));
    SetHoraFin(q.Texto(u"HoraFin"_s));
    SetProgramaActual(q.Texto(u"ProgramaActual"_s));
    SetTiempoMaximo(qint32(q.Entero(u"TiempoMaximo"_s)));
    SetTiempoUsado(qint32(q.Entero(u"TiempoUsado"_s)));
    SetIDTarifa(qint32(q.Entero(u"IDTarifa"_s)));
    SetTipoAsignacion(qint8(q.Entero(u"TipoAsignacion"_s)));
    escrito_ = true;
}

// The column names match those Cargar selects, so a saved record reads back field for field.
void TBDEstadoConexion::AsignarCampos(TFila& f) {
    f.Asignar(u"IDCliente"_s, idCliente_);
    f.Asignar(u"NombreCliente"_s, nombreCliente_);
    f.Asignar(u"Edad"_s, edad_);
    f.Asignar(u"Estado"_s, estado_);
    f.Asignar(u"HoraInicio"_s, horaInicio_);
    f.Asignar(u"HoraFin"_s, horaFin_);
    f.Asignar(u"ProgramaActual"_s, programaActual_);
    f.Asignar(u"TiempoMaximo"_s, tiempoMaximo_);
    f.Asignar(u"TiempoUsado"_s, tiempoUsado_);
    f.Asignar(u"IDTarifa"_s, idTarifa_);
    f.Asignar(u"TipoAsignacion"_s, tipoAsignacion_);
}

}  // namespace qv
