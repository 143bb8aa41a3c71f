/*
 * Imports an older installation's data. Paths in it are rewritten with a MapaRutas built by
 * mapaPorDefecto or supplied by the caller. importarProgramas reads every Juegos row into unsaved
 * entries and writes them in one transaction; only after that does it move the pictures.
 * leerConfiguracion reads the Terminal row up front into captured values and returns a step that
 * writes them later. dividirRutaAnterior splits an old command line into executable and
 * parameters.
 */
#include "db/ImportacionAnterior.h"

#include "base/Utilidades.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Archivos.h"
#include "platform/Plataforma.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QString carpetaWindowsPorDefecto() { return u"C:\\Zovarovezi"_s; }

// Older byte-sized choices were counted from 1; a 0 would wrap to 255.
quint8 menosUno(qint64 v) { return quint8(qBound(qint64(0), v - 1, qint64(255))); }

}  // namespace

RutaAnterior dividirRutaAnterior(const QString& ruta) {
    const qsizetype barra = ruta.lastIndexOf(u'\\');
    // With no backslash, lastIndexOf gives -1 and the search starts at 0.
    const qsizetype desde = qMax<qsizetype>(0, barra);
    qsizetype exe = ruta.indexOf(u".exe"_s, desde, Qt::CaseSensitive);
    if (exe < 0)
        exe = ruta.indexOf(u".exe"_s, desde, Qt::CaseInsensitive);
    if (exe >= 0) {
        const qsizetype fin = exe + 4;
        // Example: "C:\Prog\Juego.exe /f" finds ".exe" at 13, so fin is 17, giving
        // "C:\Prog\Juego.exe" and "/f". The one character after fin is skipped whatever it is.
        return {ruta.left(fin), ruta.mid(fin + 1)};
    }
    const qsizetype separador = qMax(barra, ruta.lastIndexOf(u'/'));
    const qsizetype blanco = ruta.indexOf(u' ', separador + 1);
    if (blanco < 0)
        return {ruta, QString()};
    // Example: "/usr/bin/juego -x" has its last "/" at 8 and a blank at 14, giving
    // "/usr/bin/juego" and "-x". Blanks before the last separator never split.
    return {ruta.left(blanco), ruta.mid(blanco + 1)};
}

ImportacionAnterior::ImportacionAnterior(BDAnterior& anterior, TAplicacionBase& base, MapaRutas mapa)
    : anterior_(anterior), base_(base), mapa_(std::move(mapa)) {}

MapaRutas ImportacionAnterior::mapaPorDefecto(const TAplicacionBase& base, const QString& carpetaAnterior,
                                              const QString& carpetaWindows) {
    // A carpetaWindows that is not drive-letter shaped is ignored in favour of the default folder.
    const QString windows = MapaRutas::esRutaWindows(carpetaWindows) ? carpetaWindows : carpetaWindowsPorDefecto();
    MapaRutas mapa;
    mapa.anadir(windows, carpetaAnterior);
    // The drive alone ("X:" from left(2)) is a shorter prefix than the folder, so MapaRutas tries
    // the folder first. Other paths on that drive go to the local drive root.
    mapa.anadir(windows.left(2), base.plataforma().archivos().raizUnidad(base.CarpetaPrograma()));
    return mapa;
}

QStringList ImportacionAnterior::importarProgramas(TBaseDatos& bd, bool borrarActuales) {
    struct Movimiento {
        QString origen, destino;
    };
    std::vector<std::unique_ptr<TAppPermitida>> programas;
    std::vector<Movimiento> movimientos;
    QStringList ocultos;
    // Every row is read and mapped into unsaved entries before the transaction opens, so a read
    // failure writes nothing.
    for (const FilaAnterior& f : anterior_.leer(u"Juegos"_s)) {
        auto a = std::make_unique<TAppPermitida>(bd, base_);
        a->Nombre = f.texto(u"Juego"_s);
        a->Descrip = f.texto(u"Explicacion"_s);
        const QString icono = mapa_.traducir(f.texto(u"RutaIcono"_s));
        a->ImagenRuta = icono;
        // Only a picture that exists here is relocated. Its entry points at the program folder
        // under the same file name, and the move waits until the commit.
        if (!icono.isEmpty() && QFileInfo(icono).isFile()) {
            a->ImagenRuta = UnirRuta(base_.CarpetaPrograma(), QFileInfo(icono).fileName());
            movimientos.push_back({icono, a->ImagenRuta});
        }
        const RutaAnterior ruta = dividirRutaAnterior(f.texto(u"Ruta"_s));
        const QString ejecutable = mapa_.traducir(ruta.ejecutable);
        TAppPermitidaAux& aux = a->Aux();
        aux.Ejecutable.SetRuta(ejecutable);
        aux.Ejecutable.SetParams(ruta.parametros);
        aux.TipoCierre = qint16(f.entero(u"Cerrar"_s));
        aux.NombreVentana = f.texto(u"NombreVentana"_s);
        const bool existe = !ejecutable.isEmpty() && QFileInfo(ejecutable).isFile();
        // An entry is visible only when the old row said so and the mapped executable is a file
        // here.
        aux.Visible = f.booleano(u"Visible"_s) && existe;
        if (!existe)
            ocultos << a->Nombre;
        aux.Edad = 0;
        aux.Tipo = 0;
        programas.push_back(std::move(a));
    }

    // An exception from a deletion or any Nuevo leaves before Confirmar is reached.
    TTransaccion t(bd);
    if (borrarActuales) {
        // Both halves of every entry go: launch data left behind would be
        // picked up by the new entry that receives its number.
        TAppPermitidaAux(bd).BorrarTodos();
        // Launch data is deleted before the main entries.
        TAppPermitida(bd, base_).BorrarTodos();
    }
    for (auto& a : programas)
        a->Nuevo();
    t.Confirmar();

    // The rows are in; a picture that cannot be moved only leaves its entry
    // without one, which the configuration dialog shows.
    for (const Movimiento& m : movimientos) {
        // When source and destination are the same file, removing the destination would delete the
        // picture, so the move is skipped.
        if (QFileInfo(m.origen).canonicalFilePath() == QFileInfo(m.destino).canonicalFilePath())
            continue;
        // QFile::copy does not overwrite, so the old destination goes first. The source is removed
        // only after a successful copy, which makes this a move that also works across drives.
        QFile::remove(m.destino);
        if (QFile::copy(m.origen, m.destino))
            QFile::remove(m.origen);
    }
    return ocultos;
}

std::function<void(TBDConfiguracion&)> ImportacionAnterior::leerConfiguracion() {
    const QList<FilaAnterior> filas = anterior_.leer(u"Terminal"_s);
    if (filas.isEmpty())
        throw EBDException(u"La tabla Terminal está vacía."_s);
    // Only the first Terminal row is used; any others are ignored.
    const FilaAnterior& f = filas.first();

    const qint32 codigo = qint32(f.entero(u"Codigo"_s));
    const QString password = f.texto(u"Clave"_s);
    const bool autoArrancar = f.booleano(u"ejecutar_inicio_win"_s);
    const quint8 formato = f.booleano(u"EscritorioVisible"_s) ? 1 : 0;
    const QString skin = f.texto(u"SkinNombre"_s);
    const bool descargas = f.booleano(u"IconoDescargas"_s);
    const bool sonido = f.booleano(u"IconoSonido"_s);
    const qint32 puerto = qint32(f.entero(u"PuertoComunicacion"_s));
    const bool avisoVisual = f.booleano(u"MensajeUnMinuto"_s);
    // menosUno maps the old count to the new one: a stored 4 gives 3, and a stored 0 gives 0
    // instead of wrapping.
    const quint8 publicidadTipo = menosUno(f.entero(u"SalvapantallasTipo"_s));
    const qint16 publicidadTiempo = qint16(f.entero(u"SalvapantallasTiempoEspera"_s));
    QString publicidadRuta = mapa_.traducir(f.texto(u"SalvapantallasArchivo"_s));
    // Publicity type 3 with no file is given the default file in the bin folder.
    if (publicidadTipo == 3 && publicidadRuta.isEmpty())
        publicidadRuta = UnirRuta(base_.CarpetaBin(), TBDConfiguracion::FicheroFlash());
    const QString web = f.texto(u"PaginaWebDefecto"_s);
    const QString dirDescargas = mapa_.traducir(f.texto(u"DirDownloadIE"_s));
    const bool bloquear = f.booleano(u"Bloquear"_s);
    const bool cerrar = f.booleano(u"CerrarProgramasAbiertos"_s);
    const bool monedero = f.booleano(u"MonederoActivado"_s);
    const quint8 monederoPuerto = menosUno(f.entero(u"MonederoPuerto"_s));
    const quint8 monederoAccion = menosUno(f.entero(u"MonederoAccion"_s));
    const qint16 monederoTiempo = qint16(f.entero(u"MonederoTiempoEspera"_s));

    // Everything is captured by value, so the step runs after the rows are gone and sets no field
    // that could fail to read. The sound notice, the visual notice's time and the ordering have no
    // source column and get fixed values. The mouse lock follows the coin-box switch.
    return [=](TBDConfiguracion& config) {
        config.SetCodigo(codigo);
        config.fijarPasswordSinCopia(password);
        config.SetAutoArrancar(autoArrancar);
        config.SetFormatoSeleccion(formato);
        config.SetSkinRuta(skin);
        config.SetSkinMostrarDescargas(descargas);
        config.SetSkinMostrarSonido(sonido);
        config.SetPuertoComunicacion(puerto);
        config.SetAvisoSonoroFichero(QString());
        config.SetAvisoSonoroMostrar(false);
        config.SetAvisoSonoroTiempo(0);
        config.SetAvisoVisualMostrar(avisoVisual);
        config.SetAvisoVisualTiempo(1);
        config.SetPublicidadTipo(publicidadTipo);
        config.SetPublicidadTiempo(publicidadTiempo);
        config.SetPublicidadRuta(publicidadRuta);
        config.SetWebInicio(web);
        config.SetDirectorioDescargas(dirDescargas);
        config.SetBloqueoExes(bloquear);
        config.SetCerrarExes(cerrar);
        config.SetMonederoUsar(monedero);
        config.SetMonederoPuertoCOM(monederoPuerto);
        config.SetMonederoBloquearRaton(monedero);
        config.SetMonederoAccion(monederoAccion);
        config.SetMonederoTiempo(monederoTiempo);
        config.SetOrdenacion(0);
    };
}

}  // namespace qv
