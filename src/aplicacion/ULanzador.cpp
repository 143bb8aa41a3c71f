/*
 * Resolves what a start request points at: a menu application found by its key, an executable's
 * folder and file name, or the explorer in the Bin folder. It checks that the target exists and
 * hands the path and its parameters to the restrictions' Ejecutar. A missing file is reported
 * through the optional message service; an empty path, an unknown key or a missing Bin folder ends
 * without a word.
 */
#include "aplicacion/ULanzador.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestricciones.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

TLanzador::TLanzador(TRestricciones& restricciones, Mensajes* mensajes)
    : restricciones_(restricciones), mensajes_(mensajes) {}

QString TLanzador::NombreExplorador() { return u"qvexplorador"_s; }

QString TLanzador::RutaEjecutable(const TFileDatos& ejecutable) {
    const QString carpeta = ejecutable.Carpeta();
    const QString nombre = ejecutable.Nombre();
    if (carpeta.trimmed().isEmpty() || nombre.trimmed().isEmpty())
        return {};
    return UnirRuta(carpeta, nombre);
}

QString TLanzador::ArgumentoUnico(const QString& texto) {
    // Quoting is needed for empty text, any whitespace or any quote: `Mis descargas` becomes `"Mis
    // descargas"`, and `a"b` becomes `"a"""b"`.
    bool comillas = texto.isEmpty();
    for (QChar c : texto)
        comillas = comillas || c.isSpace() || c == u'"';
    if (!comillas)
        return texto;
    // Inside quotes, three quotes stand for one literal quote.
    QString r = texto;
    r.replace(u"\""_s, u"\"\"\""_s);
    return u'"' + r + u'"';
}

void TLanzador::EjecutarArchivo(const TFileDatos& ejecutable) {
    const QString ruta = RutaEjecutable(ejecutable);
    if (ruta.isEmpty())
        return;
    // isFile is false for a folder too, so a folder at that path is reported as missing.
    if (!QFileInfo(ruta).isFile()) {
        if (mensajes_)
            mensajes_->MostrarError(QString(), formato(u"El archivo \"%s\" no existe."_s, {ruta}));
        return;
    }
    restricciones_.Ejecutar(ruta, ejecutable.Params(), ModoMostrar::Normal);
}

void TLanzador::EjecutarAplicacion(const TAppPermitidaList& lista, int clave) {
    // A negative key returns at once, without a lookup.
    if (clave < 0)
        return;
    if (TAppPermitida* app = lista.BuscarPorClave(clave))
        EjecutarArchivo(app->Aux().Ejecutable);
}

void TLanzador::EjecutarExplorador(TAplicacionBase& base, const TBDConfiguracion& config, const TFicheroIni& ini) {
    if (!config.SkinMostrarDescargas()) {
        if (mensajes_)
            mensajes_->MostrarAviso(QString(), u"Esta opción no está disponible."_s);
        return;
    }
    // The folders are exported before the Bin folder is looked up, so they are exported even when
    // no explorer can start.
    ini.ExportarCarpetas(base.plataforma().registro());
    QString programa;
    try {
        programa = UnirRuta(base.CarpetaBin(), NombreExplorador());
    } catch (const EError&) {
        return;  // no "Bin" folder: nothing to start, and no message
    }
    const QString descargas = QDir::cleanPath(config.DirectorioDescargas());
    // cleanPath collapses the path, so "a/x/../y/" becomes "a/y". An empty downloads folder starts
    // the explorer with no parameter.
    restricciones_.Ejecutar(programa, descargas.isEmpty() ? QString() : ArgumentoUnico(descargas), ModoMostrar::Normal);
}

}  // namespace qv
