#pragma once
// A program folder with a fresh terminal database, opened, for the database
// tests; with the simulated platform and an application base when asked.
#include "comun/CarpetaPrueba.h"
#include "db/BaseDatosInicial.h"
#include "db/Consulta.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"

#include <memory>

namespace qv::prueba {

// First column of the first row.
inline qint64 Escalar(const TBaseDatos& bd, const QString& sql) {
    TConsulta q(bd, sql);
    q.Siguiente();
    return q.Entero(q.Columnas().value(0));
}
inline QString TextoEscalar(const TBaseDatos& bd, const QString& sql) {
    TConsulta q(bd, sql);
    q.Siguiente();
    return q.Texto(q.Columnas().value(0));
}

struct EntornoBD {
    CarpetaPrueba carpeta;
    QString ruta = carpeta.archivo(QStringLiteral("QVTerminales"));
    std::unique_ptr<TBaseDatos> bd;

    explicit EntornoBD(bool crear = true, OpcionesBaseDatosInicial opciones = {}) {
        if (crear)
            CrearBaseDatosInicial(ruta, opciones);
        bd = std::make_unique<TBaseDatos>(ruta, TBaseDatos::PasswordPrincipal());
        if (crear)
            bd->Conectar();
    }
    void reabrir() {
        bd->Desconectar();
        bd->Conectar();
    }
    void sql(const QString& s) { EjecutarSQL(bd->conexion(), s); }
};

// The same with the simulated platform and the application base of a
// program in that folder.
struct EntornoApp : EntornoBD {
    std::unique_ptr<Plataforma> plataforma;
    std::unique_ptr<TAplicacionBase> base;

    explicit EntornoApp(bool crear = true, OpcionesBaseDatosInicial opciones = {}) : EntornoBD(crear, opciones) {
        qputenv("QV_PLATAFORMA", "simulada");
        plataforma = crearPlataforma(carpeta.ruta());
        base = std::make_unique<TAplicacionBase>(*plataforma, carpeta.archivo(QStringLiteral("qvterminales")));
    }
};

}  // namespace qv::prueba
