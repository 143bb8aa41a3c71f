/*
 * Reads and writes the program's INI settings and its folder list. TFicheroBase holds the path,
 * and TFichero adds the read-only attribute through Archivos. TFicheroIniBase saves by loading the
 * whole file into a TIniMemoria, letting Escribir overwrite its keys and writing it back, and
 * loads through Leer. TFicheroIni maps its public fields onto keys of three sections, with the
 * folders stored as a count plus one key per index. It can also copy the folders into the
 * registry.
 */
#include "core/UFicheroIni.h"

#include "core/Excepciones.h"
#include "core/UAplicacionBase.h"

#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Section names, except kCarpetasPermitidas, which is the key in kConfiguracion holding how many
// Carpeta<n> keys kCarpetas has.
const QString kGuardarIconos = u"GuardarIconos"_s;
const QString kConfiguracion = u"Configuracion"_s;
const QString kCarpetas = u"Configuracion-Carpetas"_s;
const QString kCarpetasPermitidas = u"CarpetasPermitidas"_s;

struct ClaveProteccion {
    TFicheroIni::TProteccion bit;
    QString clave;
};
// Each protection bit with its boolean key in kConfiguracion; Leer and Escribir both walk this
// table, so a new protection needs only a row here.
const ClaveProteccion kProtecciones[] = {
    {TFicheroIni::prDesktop, u"ProtegeDesktop"_s},
    {TFicheroIni::prFavorites, u"ProtegeFavorites"_s},
    {TFicheroIni::prStartMenu, u"ProtegeStartMenu"_s},
    {TFicheroIni::prQuickLaunch, u"ProtegeQuickLaunch"_s},
};

// Beyond this a count is taken as damage unless the keys are really there:
// a count of two thousand million must not become as many empty folders.
constexpr int kCarpetasCreibles = 1000;

QString claveCarpeta(int i) { return u"Carpeta"_s + QString::number(i); }

// The index n of a key "Carpeta<n>" written as the program writes it, else -1.
int indiceCarpeta(const QString& clave) {
    if (!clave.startsWith(u"Carpeta"_s, Qt::CaseInsensitive))
        return -1;
    // 7 is the length of "Carpeta". The round trip through QString::number rejects other
    // spellings: "Carpeta12" gives 12, while "Carpeta012", "Carpeta+1", "Carpeta-1" and "Carpeta"
    // give -1. The prefix ignores case, so "carpeta3" gives 3.
    const QString numero = clave.mid(7);
    bool ok = false;
    const int n = numero.toInt(&ok);
    return ok && n >= 0 && QString::number(n) == numero ? n : -1;
}

const QString kMensajeSinNombre = u"Debe antes asignar un nombre al fichero."_s;

}  // namespace

// ---------------------------------------------------------------- TFicheroBase

TFicheroBase::TFicheroBase(QString nombreFichero) : nombreFichero_(std::move(nombreFichero)) {}

// Only the last part of the path: "/a/b/qv.ini" gives "qv.ini".
QString TFicheroBase::GetNombre() const { return QFileInfo(nombreFichero_).fileName(); }

QStringList TFicheroBase::LeerSecciones() const {
    // Reads the file from disk at every call; the object's fields play no part.
    TIniMemoria ini;
    ini.cargar(nombreFichero_);
    return ini.secciones();
}

// ---------------------------------------------------------------- TFichero

TFichero::TFichero(Archivos& archivos, QString nombreFichero)
    : TFicheroBase(std::move(nombreFichero)), archivos_(archivos) {}

void TFichero::exigirNombre() const {
    if (NombreFichero().isEmpty())
        throw EError(kMensajeSinNombre);
}

void TFichero::SetSoloLectura() {
    exigirNombre();
    // The attribute is changed only when it is not already set. This and QuitarSoloLectura throw
    // EError when no name is set.
    if (!archivos_.soloLectura(NombreFichero()))
        archivos_.fijarSoloLectura(NombreFichero(), true);
}

// True only when the file was read-only and the attribute was cleared here; false means nothing
// was changed.
bool TFichero::QuitarSoloLectura() {
    exigirNombre();
    if (!archivos_.soloLectura(NombreFichero()))
        return false;
    archivos_.fijarSoloLectura(NombreFichero(), false);
    return true;
}

// ---------------------------------------------------------------- TFicheroIniBase

void TFicheroIniBase::Guardar() {
    if (NombreFichero().isEmpty())
        throw EError(kMensajeSinNombre);
    // The existing file is loaded first, so sections and keys Escribir does not write are kept,
    // and Escribir can see the old folder count.
    TIniMemoria ini;
    ini.cargar(NombreFichero());
    Escribir(ini);
    ini.guardar(NombreFichero());
}

void TFicheroIniBase::GuardarComo(const QString& nombreFichero) {
    // The name is set before Guardar checks it, so an empty name throws after the stored name has
    // already changed.
    SetNombreFichero(nombreFichero);
    Guardar();
}

void TFicheroIniBase::Cargar() {
    TIniMemoria ini;
    ini.cargar(NombreFichero());
    Leer(ini);
}

// ---------------------------------------------------------------- TFicheroIni

TFicheroIni::TFicheroIni(QString rutaBDPorDefecto, QString nombreFichero)
    : TFicheroIniBase(std::move(nombreFichero)), rutaBDPorDefecto_(std::move(rutaBDPorDefecto)) {
    valoresPorDefecto();
}

// The qualified call runs this class's Leer on an empty TIniMemoria, so each field takes the
// default Leer passes, and BDRuta takes rutaBDPorDefecto_.
void TFicheroIni::valoresPorDefecto() { TFicheroIni::Leer(TIniMemoria()); }

void TFicheroIni::SetProtege(TProteccion p, bool activa) {
    // Sets or clears only bit p, leaving the other bits as they were.
    Protecciones = activa ? (Protecciones | p) : (Protecciones & ~p);
}

void TFicheroIni::Leer(const TIniMemoria& ini) {
    Copiados = ini.leerBooleano(kGuardarIconos, u"Copiados"_s, false);
    Pegados = ini.leerBooleano(kGuardarIconos, u"Pegados"_s, false);
    ApagarEquipo = ini.leerBooleano(kConfiguracion, u"ApagarEquipo"_s, false);
    BDRuta = ini.leerTexto(kConfiguracion, u"BDRuta"_s, rutaBDPorDefecto_);
    // An emptied path would only make the database fail to open.
    if (BDRuta.trimmed().isEmpty())
        BDRuta = rutaBDPorDefecto_;
    CerrarVentanasExplorer = ini.leerBooleano(kConfiguracion, u"CerrarVentanasExplorer"_s, false);
    MinimizarAlInicio = ini.leerBooleano(kConfiguracion, u"MinimizarAlInicio"_s, false);
    MostrarListaProgramas = ini.leerBooleano(kConfiguracion, u"MostrarListaProgramas"_s, true);
    PreguntarRestaurar = ini.leerBooleano(kConfiguracion, u"PreguntarRestaurar"_s, false);
    // Cleared first, because SetProtege touches one bit at a time and would otherwise keep bits
    // from an earlier read.
    Protecciones = 0;
    for (const auto& p : kProtecciones)
        SetProtege(p.bit, ini.leerBooleano(kConfiguracion, p.clave, false));

    // A negative count becomes 0. A count above kCarpetasCreibles is cut to one past the highest
    // valid Carpeta index present: 2000000000 with keys Carpeta0 to Carpeta4 gives 5, and with no
    // such keys gives 0. Counts up to 1000 are used as they stand.
    int cuenta = std::max(0, ini.leerEntero(kConfiguracion, kCarpetasPermitidas, 0));
    if (cuenta > kCarpetasCreibles) {
        int ultima = -1;
        for (const QString& clave : ini.claves(kCarpetas))
            ultima = std::max(ultima, indiceCarpeta(clave));
        cuenta = std::min(cuenta, ultima + 1);
    }
    Carpetas.clear();
    // One entry is added for each index below cuenta, whether or not its key exists.
    for (int i = 0; i < cuenta; ++i)
        Carpetas << ini.leerTexto(kCarpetas, claveCarpeta(i));
}

void TFicheroIni::Escribir(TIniMemoria& ini) {
    ini.escribirBooleano(kGuardarIconos, u"Copiados"_s, Copiados);
    ini.escribirBooleano(kGuardarIconos, u"Pegados"_s, Pegados);
    ini.escribirBooleano(kConfiguracion, u"ApagarEquipo"_s, ApagarEquipo);
    ini.escribirTexto(kConfiguracion, u"BDRuta"_s, BDRuta);
    ini.escribirBooleano(kConfiguracion, u"CerrarVentanasExplorer"_s, CerrarVentanasExplorer);
    ini.escribirBooleano(kConfiguracion, u"MinimizarAlInicio"_s, MinimizarAlInicio);
    ini.escribirBooleano(kConfiguracion, u"MostrarListaProgramas"_s, MostrarListaProgramas);
    for (const auto& p : kProtecciones)
        ini.escribirBooleano(kConfiguracion, p.clave, Protege(p.bit));
    ini.escribirBooleano(kConfiguracion, u"PreguntarRestaurar"_s, PreguntarRestaurar);

    // The old list goes first, as far as the old count reached. Walking the
    // keys that exist keeps a damaged count from looping for ever.
    const int anterior = ini.leerEntero(kConfiguracion, kCarpetasPermitidas, 0);
    // With an old count of 5 and keys Carpeta0 to Carpeta7, Carpeta0 to Carpeta4 are deleted, and
    // Carpeta5 to Carpeta7 stay unless the new list rewrites them.
    for (const QString& clave : ini.claves(kCarpetas)) {
        const int i = indiceCarpeta(clave);
        if (i >= 0 && i < anterior)
            ini.borrarClave(kCarpetas, clave);
    }
    // The new count is written only after the old one was read above.
    ini.escribirEntero(kConfiguracion, kCarpetasPermitidas, static_cast<int>(Carpetas.size()));
    for (int i = 0; i < Carpetas.size(); ++i)
        ini.escribirTexto(kCarpetas, claveCarpeta(i), Carpetas[i]);
}

bool TFicheroIni::ExportarCarpetas(Registro& registro) const {
    const QString clave = TAplicacionBase::claveAjustes();
    const QString subclave = clave + u"Carpetas"_s;
    // Writes under the current user's root: the count goes under the settings key, and each folder
    // goes as a value named by its index under that key plus "Carpetas".
    bool ok = registro.escribirEntero(RaizRegistro::UsuarioActual, clave, u"CarpetasCount"_s,
                                      static_cast<quint32>(Carpetas.size()));
    for (int i = 0; i < Carpetas.size(); ++i)
        ok = registro.escribirTexto(RaizRegistro::UsuarioActual, subclave, QString::number(i), Carpetas[i]) && ok;
    return ok;
}

}  // namespace qv
