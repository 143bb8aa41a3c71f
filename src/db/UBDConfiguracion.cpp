/*
 * Keeps the terminal's settings, the single row of Configuracion: Cargar reads each column through
 * its setter, AsignarCampos hands them back to TBDAcceso::Guardar, and Validar checks them before
 * saving. The password has a second copy kept by the application, written after the database holds
 * it or when a loaded database changes it. Paths are stored short and widened in memory: the skin
 * keeps only its file name and the shipped Flash file a path under the program folder.
 */
#include "db/UBDConfiguracion.h"

#include "base/Utilidades.h"
#include "db/Consulta.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// The file name of a path written with either separator (rows written on
// Windows hold backslashes).
QString nombreArchivo(const QString& ruta) {
    // Example: "C:\Skins\azul.ini" and "Skins/azul.ini" both give "azul.ini"; with no separator i
    // is -1 and the whole string is returned.
    const qsizetype i = qMax(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
    return ruta.mid(i + 1);
}

bool existeArchivo(const QString& ruta) {
    const QFileInfo f(ruta);
    // An empty path or a folder does not count as an existing file.
    return !ruta.isEmpty() && f.exists() && !f.isDir();
}

}  // namespace

TBDConfiguracion::TBDConfiguracion(TBaseDatos* bd, TAplicacionBase& app)
    : TBDAcceso(bd, u"Configuracion"_s), app_(app) {}

void TBDConfiguracion::SetPassword(const QString& v) {
    // An unchanged password writes nothing, so reloading the same row does not rewrite the
    // application's copy.
    if (v == password_)
        return;
    password_ = v;
    // An instance without a database only validates: what it holds is no
    // terminal's password.
    if (BaseDatos())
        app_.GuardarPassword(v);
}

void TBDConfiguracion::GuardarConPassword(const QString& v) {
    const QString anterior = password_;
    password_ = v;
    // If the save throws, the old password is put back before the exception goes on, so memory and
    // the application's copy keep agreeing with the database.
    try {
        Guardar();
    } catch (...) {
        password_ = anterior;
        throw;
    }
    // The registry copy unlocks a terminal whose database cannot be read:
    // it never holds a password that the database does not.
    if (v != anterior)
        app_.GuardarPassword(v);
}

void TBDConfiguracion::SetSkinRuta(const QString& nombre) {
    // Only the file name counts: skins live in the "Skins" folder, and a full
    // path handed back from SkinRuta() must not be joined twice.
    const QString archivo = nombreArchivo(nombre);
    // A blank or whitespace-only name clears the skin path.
    if (archivo.trimmed().isEmpty()) {
        skinRuta_.clear();
        return;
    }
    const QString ruta = UnirRuta(app_.CarpetaSkins(), archivo);
    skinRuta_ = ruta.endsWith(u".skn"_s, Qt::CaseInsensitive) ? QString() : ruta;
}

QString TBDConfiguracion::rutaFlashPorDefecto() const { return UnirRuta(app_.CarpetaBin(), FicheroFlash()); }

void TBDConfiguracion::Cargar() {
    TConsulta q(bd(),
                u"select ID, Codigo, Password, AutoArrancar, FormatoSeleccion, SkinRuta, "
                "SkinMostrarDescargas, SkinMostrarSonido, PuertoComunicacion, AvisoSonoroMostrar, "
                "AvisoSonoroTiempo, AvisoVisualMostrar, AvisoVisualTiempo, PublicidadTipo, "
                "PublicidadTiempo, PublicidadRuta, WebInicio, DirectorioDescargas, BloqueoExes, "
                "MonederoUsar, MonederoPuertoCOM, MonederoBloquearRaton, MonederoAccion, MonederoTiempo, "
                "CerrarExes, EsNecesarioConfigurar, AvisoSonoroFichero, Ordenacion from Configuracion"_s);
    // An empty table is an error for the caller, and only the first row returned is read.
    if (!q.Siguiente())
        throw EBDException(u"La tabla Configuracion está vacía."_s);
    SetID(quint8(q.Entero(u"ID"_s)));
    SetCodigo(qint32(q.Entero(u"Codigo"_s)));
    // Going through SetPassword here also updates the application's copy when the stored password
    // differs from the one in memory.
    SetPassword(q.Texto(u"Password"_s));
    SetAutoArrancar(q.Booleano(u"AutoArrancar"_s));
    SetFormatoSeleccion(quint8(q.Entero(u"FormatoSeleccion"_s)));
    SetSkinRuta(q.Texto(u"SkinRuta"_s));
    SetSkinMostrarDescargas(q.Booleano(u"SkinMostrarDescargas"_s));
    SetSkinMostrarSonido(q.Booleano(u"SkinMostrarSonido"_s));
    SetPuertoComunicacion(qint32(q.Entero(u"PuertoComunicacion"_s)));
    SetAvisoSonoroMostrar(q.Booleano(u"AvisoSonoroMostrar"_s));
    SetAvisoSonoroTiempo(qint16(q.Entero(u"AvisoSonoroTiempo"_s)));
    SetAvisoVisualMostrar(q.Booleano(u"AvisoVisualMostrar"_s));
    SetAvisoVisualTiempo(qint16(q.Entero(u"AvisoVisualTiempo"_s)));
    SetPublicidadTipo(quint8(q.Entero(u"PublicidadTipo"_s)));
    SetPublicidadTiempo(qint16(q.Entero(u"PublicidadTiempo"_s)));
    SetPublicidadRuta(q.Texto(u"PublicidadRuta"_s));
    // The Flash file shipped in "Bin" is stored relative to the program folder.
    if (publicidadTipo_ == 3 && (publicidadRuta_ == u"Bin\\swfqv.swf"_s || publicidadRuta_ == u"Bin/swfqv.swf"_s))
        publicidadRuta_ = UnirRuta({app_.CarpetaPrograma(), u"Bin"_s, FicheroFlash()});
    SetWebInicio(q.Texto(u"WebInicio"_s));
    SetDirectorioDescargas(q.Texto(u"DirectorioDescargas"_s));
    SetBloqueoExes(q.Booleano(u"BloqueoExes"_s));
    SetMonederoUsar(q.Booleano(u"MonederoUsar"_s));
    SetMonederoPuertoCOM(quint8(q.Entero(u"MonederoPuertoCOM"_s)));
    SetMonederoBloquearRaton(q.Booleano(u"MonederoBloquearRaton"_s));
    SetMonederoAccion(quint8(q.Entero(u"MonederoAccion"_s)));
    SetMonederoTiempo(qint16(q.Entero(u"MonederoTiempo"_s)));
    SetCerrarExes(q.Booleano(u"CerrarExes"_s));
    SetEsNecesarioConfigurar(q.Booleano(u"EsNecesarioConfigurar"_s));
    SetAvisoSonoroFichero(q.Texto(u"AvisoSonoroFichero"_s));
    SetOrdenacion(quint8(q.Entero(u"Ordenacion"_s)));
    // Runs after every setter, so a Flash type with no stored path gets the file from the Bin
    // folder.
    if (publicidadTipo_ == 3 && publicidadRuta_.isEmpty())
        publicidadRuta_ = rutaFlashPorDefecto();
}

void TBDConfiguracion::AsignarCampos(TFila& f) {
    f.Asignar(u"ID"_s, id_);
    f.Asignar(u"Codigo"_s, codigo_);
    f.Asignar(u"Password"_s, password_);
    f.Asignar(u"AutoArrancar"_s, autoArrancar_);
    f.Asignar(u"FormatoSeleccion"_s, formatoSeleccion_);
    // Only the file name is written back, matching how SetSkinRuta rebuilds the full path on load.
    f.Asignar(u"SkinRuta"_s, nombreArchivo(skinRuta_));
    f.Asignar(u"SkinMostrarDescargas"_s, skinMostrarDescargas_);
    f.Asignar(u"SkinMostrarSonido"_s, skinMostrarSonido_);
    f.Asignar(u"PuertoComunicacion"_s, puertoComunicacion_);
    f.Asignar(u"AvisoSonoroFichero"_s, avisoSonoroFichero_);
    f.Asignar(u"AvisoSonoroMostrar"_s, avisoSonoroMostrar_);
    f.Asignar(u"AvisoSonoroTiempo"_s, avisoSonoroTiempo_);
    f.Asignar(u"AvisoVisualMostrar"_s, avisoVisualMostrar_);
    f.Asignar(u"AvisoVisualTiempo"_s, avisoVisualTiempo_);
    f.Asignar(u"PublicidadTipo"_s, publicidadTipo_);
    f.Asignar(u"PublicidadTiempo"_s, publicidadTiempo_);
    f.Asignar(u"PublicidadRuta"_s, publicidadRuta_);
    f.Asignar(u"WebInicio"_s, webInicio_);
    f.Asignar(u"DirectorioDescargas"_s, directorioDescargas_);
    f.Asignar(u"EsNecesarioConfigurar"_s, esNecesarioConfigurar_);
    f.Asignar(u"BloqueoExes"_s, bloqueoExes_);
    f.Asignar(u"CerrarExes"_s, cerrarExes_);
    f.Asignar(u"MonederoUsar"_s, monederoUsar_);
    f.Asignar(u"MonederoPuertoCOM"_s, monederoPuertoCOM_);
    f.Asignar(u"MonederoBloquearRaton"_s, monederoBloquearRaton_);
    f.Asignar(u"MonederoAccion"_s, monederoAccion_);
    f.Asignar(u"MonederoTiempo"_s, monederoTiempo_);
    f.Asignar(u"Ordenacion"_s, ordenacion_);
}

bool TBDConfiguracion::Validar() {
    // The checks run in this order and the first failing one throws, so the user hears of one
    // problem at a time. The Monedero time matters only for actions 1 to 3.
    if (monederoUsar_ && monederoAccion_ >= 1 && monederoAccion_ <= 3 && monederoTiempo_ < 0)
        throw EConfigMonederoTiempo();
    if (avisoSonoroMostrar_) {
        if (avisoSonoroFichero_.isEmpty())
            throw EConfigAvisoSonoroFichero();
        if (!existeArchivo(avisoSonoroFichero_))
            throw EConfigAvisoSonoroNoExiste();
        if (avisoSonoroTiempo_ < 0)
            throw EConfigAvisoSonoroTiempo();
    }
    if (avisoVisualMostrar_ && avisoVisualTiempo_ < 0)
        throw EConfigAvisoVisualTiempo();
    if (password_.isEmpty())
        throw EConfigPasswordVacio();
    if (password_.size() < 4)
        throw EConfigPasswordPeque();
    // The download folder must exist as a directory; an existing file of that name fails.
    if (directorioDescargas_.isEmpty() || !QFileInfo(directorioDescargas_).isDir())
        throw EConfigDirDescargasNoExiste();
    if (publicidadTipo_ != 0 && publicidadTiempo_ < 0)
        throw EConfigPublicidadTiempo();
    // Types 0 and 1 need no file, so validation ends here for them.
    if (publicidadTipo_ == 0 || publicidadTipo_ == 1)
        return true;
    // Validar may fill in the default Flash path before checking it, so a passing result can
    // change publicidadRuta_.
    if (publicidadTipo_ == 3 && publicidadRuta_.isEmpty())
        publicidadRuta_ = rutaFlashPorDefecto();
    if (publicidadRuta_.isEmpty())
        throw EConfigPublicidadRuta();
    if (!existeArchivo(publicidadRuta_))
        throw EConfigPublicidadNoExiste();
    return true;
}

}  // namespace qv
