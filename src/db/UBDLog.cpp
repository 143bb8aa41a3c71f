#include "db/UBDLog.h"

#include "db/Ahora.h"
#include "db/Consulta.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBaseDatos.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {
QString n(qint64 v) { return QString::number(v); }
}  // namespace

TBDLog::TBDLog(TBaseDatos& bd) : TBDAcceso(&bd, u"Log"_s) {}
TBDLog::TBDLog(TBaseDatos& bd, TAplicacionBase& app) : TBDAcceso(&bd, u"Log"_s), app_(&app) {}

void TBDLog::AsignarCampos(TFila& f) {
    f.Asignar(u"ID"_s, SiguienteID());
    f.Asignar(u"FechaHora"_s, Ahora(app_));
    f.Asignar(u"Tipo"_s, tipo_);
    f.Asignar(u"Notas"_s, notas_);
}

void TBDLog::registrar(quint8 tipo, const QString& notas) {
    tipo_ = tipo;
    notas_ = notas;
    // Count, prune and insert as one change: one flush, and no entry lost
    // to a prune that was cut short.
    TTransaccion t(bd());
    if (sobrepasaMaximo())
        EjecutarSQL(
            u"delete from Log where ID between (select MIN(ID) from Log) and ((select MIN(ID) from Log) + 2000)"_s);
    Insertar();
    t.Confirmar();
}

bool TBDLog::sobrepasaMaximo() {
    // The IDs are the table's keys, so the span from the lowest to the
    // highest bounds the count from above in two lookups. Only a span past
    // the limit needs the count itself, which reads every page of the log
    // (and, the first time after the open, deciphers each of them).
    {
        TConsulta q(bd(), u"select (select MIN(ID) from Log) as Menor, (select MAX(ID) from Log) as Mayor"_s);
        q.Siguiente();
        if (q.EsNulo(u"Menor"_s) || q.Entero(u"Mayor"_s) - q.Entero(u"Menor"_s) < kMaximoFilas)
            return false;
    }
    TConsulta q(bd(), u"select count(*) as Cuenta from Log"_s);
    q.Siguiente();
    return q.Entero(u"Cuenta"_s) > kMaximoFilas;
}

void TBDLog::RegistrarInicio() { registrar(0, u"Iniciando programa"_s); }

void TBDLog::RegistrarInicioSesion(const TBDEstadoConexion& e) {
    registrar(1, formato(u"Iniciando sesión. IDCliente: %s, Nombre: %s, Estado: %s, HoraInicio: %s, HoraFin: %s, "
                         "TipoAsignacion: %s, Edad: %s."_s,
                         {n(e.IDCliente()), e.NombreCliente(), n(e.Estado()), e.HoraInicio(), e.HoraFin(),
                          n(e.TipoAsignacion()), n(e.Edad())}));
}

void TBDLog::RegistrarFinSesion(const TBDEstadoConexion& e) {
    registrar(2, formato(u"Finalizando sesión. IDCliente: %s, Nombre: %s, Estado: %s, HoraInicio: %s, HoraFin: %s, "
                         "TipoAsignacion: %s."_s,
                         {n(e.IDCliente()), e.NombreCliente(), n(e.Estado()), e.HoraInicio(), e.HoraFin(),
                          n(e.TipoAsignacion())}));
}

void TBDLog::RegistrarCierre(TAccionSalir accion) {
    registrar(3, u"Cerrando programa Tipo de cierre = "_s + n(int(accion)));
}

QString TBDLog::CalcNotas(int tipo, const QString& notas) {
    if (tipo == 0)
        return notas;
    if (tipo != 3)
        return {};
    if (notas.isEmpty() || !notas.back().isDigit())
        return notas;
    QString r = notas.left(notas.size() - 3);
    switch (notas.back().digitValue()) {
        case 1:
            return r + u"Desbloqueado"_s;
        case 2:
            return r + u"Cerrada la sesión"_s;
        case 3:
            return r + u"Reiniciado"_s;
        case 4:
            return r + u"Apagado"_s;
        default:
            return r;
    }
}

QList<TFilaInformeLog> TBDLog::AbrirInforme(const QDate& desde, const QDate& hasta) {
    TConsulta q(bd(),
                u"select FechaHora, Tipo, Notas from Log where FechaHora between :FechaIni and :FechaFin "
                "and (Tipo = 0 or Tipo = 3) order by ID"_s);
    q.Parametro(u"FechaIni"_s, QDateTime(desde, QTime(0, 0, 0, 0)));
    q.Parametro(u"FechaFin"_s, QDateTime(hasta, QTime(23, 59, 59, 999)));
    QList<TFilaInformeLog> filas;
    while (q.Siguiente()) {
        TFilaInformeLog f;
        f.FechaHora = q.FechaHora(u"FechaHora"_s);
        f.Tipo = int(q.Entero(u"Tipo"_s));
        f.Notas = q.Texto(u"Notas"_s);
        f.CalcNotas = CalcNotas(f.Tipo, f.Notas).left(200);
        filas << f;
    }
    return filas;
}

}  // namespace qv
