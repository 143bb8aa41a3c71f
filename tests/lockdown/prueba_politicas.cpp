// The policy engine against the registry store of a scratch folder: every
// value it writes and deletes, compared with the values the configuration
// dialog and the server expect, as whole sets of the store's contents.
#include "MundoRestricciones.h"
#include "comun/CarpetaPrueba.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDRestriccion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "lockdown/PreferenciasNavegador.h"
#include "lockdown/URestriccionRegistro.h"
#include "lockdown/Unidades.h"
#include "platform/ArchivoReg.h"
#include "platform/Red.h"
#include "platform/Registro.h"
#include "platform/RegistroArchivo.h"
#include "platform/simulada/PlataformaSimulada.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// Short names for the two roots; the dumps and helpers cover only these two.
constexpr RaizRegistro CU = RaizRegistro::UsuarioActual;
constexpr RaizRegistro LM = RaizRegistro::MaquinaLocal;
using Volcado = QSet<QString>;

// Paths are written without leading or trailing backslashes, the form volcar reports. Tests that
// write through keys like "\\Software\\...\\Run\\" still compare against this form.
const QString kPol = u"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\"_s;
const QString kExp = kPol + u"Explorer"_s;
const QString kSis = kPol + u"System"_s;
const QString kAdv = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced"_s;
const QString kMain = u"Software\\Microsoft\\Internet Explorer\\Main"_s;
const QString kIER = u"Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions"_s;
const QString kIECP = u"Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel"_s;
const QString kNSD = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\NameSpace"_s;
const QString kNSM = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MyComputer\\NameSpace"_s;
const QString kNoEnum = kPol + u"NonEnum"_s;
const QString kZona3 = u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Zones\\3"_s;
const QString kRun = u"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\RestrictRun"_s;

// Any root other than CU is printed as "LM|".
QString prefijo(RaizRegistro r) { return r == CU ? u"CU|"_s : u"LM|"_s; }
// Builds one dump line for a DWORD value. For example, D(kAdv, "Hidden", 2) gives
// "CU|Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced|Hidden=dword:2".
QString D(const QString& clave, const QString& valor, quint32 n, RaizRegistro r = CU) {
    return prefijo(r) + clave + u'|' + valor + u"=dword:"_s + QString::number(n);
}
// Same layout for a text value, marked "=sz:".
QString T(const QString& clave, const QString& valor, const QString& texto, RaizRegistro r = CU) {
    return prefijo(r) + clave + u'|' + valor + u"=sz:"_s + texto;
}
// A key alone has no '=', which is how soloValores tells keys from values.
QString K(const QString& clave, RaizRegistro r = CU) { return prefijo(r) + clave; }

// One DWORD line per value name, all with the same number n.
Volcado dwords(const QString& clave, std::initializer_list<const char16_t*> valores, quint32 n = 1) {
    Volcado v;
    for (const char16_t* s : valores)
        v << D(clave, QString::fromUtf16(s), n);
    return v;
}

// Every key and value of both roots, one text each.
Volcado volcar(RegistroArchivo& reg) {
    // A root whose file is missing or unreadable adds nothing.
    Volcado v;
    for (RaizRegistro r : {CU, LM}) {
        QFile f(reg.archivo(r));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const auto arbol = leerArchivoReg(f.readAll(), RegistroArchivo::nombreRaiz(r));
        for (const ClaveReg& c : *arbol) {
            // An entry with an empty name is skipped, so only named keys are listed.
            if (c.nombre.isEmpty())
                continue;
            v << K(c.nombre, r);
            // Integers become dword lines and texts become sz lines. Anything else becomes its
            // bytes in hex separated by commas; the two bytes 01 02 give "=hex:01,02".
            for (const ValorReg& val : c.valores) {
                if (val.tipo == ValorReg::Entero)
                    v << D(c.nombre, val.nombre, val.entero, r);
                else if (val.esTexto())
                    v << T(c.nombre, val.nombre, val.texto, r);
                else
                    v << prefijo(r) + c.nombre + u'|' + val.nombre + u"=hex:"_s +
                             QString::fromLatin1(val.bytes.toHex(','));
            }
        }
    }
    return v;
}

// Keeps only value lines, dropping bare keys, so comparisons ignore empty keys a lock may create.
Volcado soloValores(const Volcado& v) {
    Volcado r;
    for (const QString& s : v)
        if (s.contains(u'='))
            r << s;
    return r;
}

// Any name other than "98", "NT4" and "2000" falls to the XP value.
VersionWindows version(const char* nombre) {
    const QString n = QString::fromLatin1(nombre);
    if (n == u"98"_s)
        return {1, 4, 10, {}};
    if (n == u"NT4"_s)
        return {2, 4, 0, {}};
    if (n == u"2000"_s)
        return {2, 5, 0, {}};
    return {2, 5, 1, {}};  // XP, and Linux reports it too
}

struct Mundo {
    // Members are built in declaration order: carpeta, reg, unidades, motor, then restriccion. So
    // the folder exists before reg reads it, and motor receives a built reg and unidades.
    // restriccion reaches motor only through bloquear.
    explicit Mundo(const char* v = "XP", QMap<QChar, QString> discos = {})
        : reg(carpeta.carpetaRegistro(), carpeta.carpetaRegistro()),
          unidades(std::move(discos)),
          motor(reg, version(v), unidades) {}
    // The default start page and download folder are the ones siempre() expects.
    Volcado bloquear(const QString& web = u"http://inicio.example/"_s, const QString& descargas = u"C:\\Descargas"_s,
                     const QStringList& carpetas = {}) {
        // Resetting first makes each lock independent of the previous one. The whole dump is
        // returned, keys included.
        motor.Reiniciar();
        motor.Bloquear(restriccion, carpetas, web, descargas);
        return volcar(reg);
    }
    // Scans every restriction and turns on all of those whose row and position match.
    void activar(int fila, int posicion) {
        for (int i = 0; i < kNumRestricciones; ++i)
            if (InfoRestriccion(TRestriccion(i)).fila == fila && InfoRestriccion(TRestriccion(i)).posicion == posicion)
                restriccion.SetValor(TRestriccion(i), true);
    }
    prueba::CarpetaPrueba carpeta;
    RegistroArchivo reg;
    TUnidades unidades;
    TRestriccionRegistro motor;
    TBDRestriccion restriccion;
};

// The values a lock writes whatever the switches say, with this start page
// and "C:\Descargas" as the download folder, on the NT family.
Volcado siempre() {
    // Only value lines; checks on keys are left to the tests that look at whole dumps.
    Volcado v = {D(kAdv, u"EnableBalloonTips"_s, 0),
                 D(kAdv, u"FolderContentsInfoTip"_s, 0),
                 D(kAdv, u"StartButtonBalloonTip"_s, 0),
                 D(kAdv, u"ShowInfoTip"_s, 0),
                 D(kAdv, u"Hidden"_s, 2),
                 D(kAdv, u"ShowSuperHidden"_s, 0),
                 D(kAdv, u"TaskbarSizeMove"_s, 0),
                 D(kAdv, u"StartMenuLogoff"_s, 0),
                 T(kMain, u"Save Directory"_s, u"C:\\Descargas"_s),
                 T(kMain, u"Página de inicio"_s, u"http://inicio.example/"_s),
                 T(kMain, u"Start Page"_s, u"http://inicio.example/"_s),
                 T(u"Software\\Microsoft\\Internet Explorer"_s, u"Download Directory"_s, u"C:\\Descargas"_s),
                 u"CU|Software\\Microsoft\\MSNMessenger|FtReceiveFolder=hex:"
                 u"43,00,3a,00,5c,00,44,00,65,00,73,00,63,00,61,00,72,00,67,00,61,00,73,00,00,00"_s,
                 D(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Tips"_s, u"Show"_s, 0),
                 D(u"Config\\0001\\Enum\\ACPI\\*PNP0700\\0"_s, u"FloppyFastBoot"_s, 1, LM)};
    v += dwords(
        kExp, {u"ClearRecentDocsOnExit", u"NoClose", u"NoLogoff", u"NoSaveSettings", u"NoAddPrinter",
               u"NoDeletePrinter", u"NoViewContextMenu", u"NoChangeStartMenu", u"NoWinKeys", u"SpecifyDefaultButtons",
               u"NoToolbarCustomize", u"NoShellSearchButton", u"NoPrinters", u"NoTrayItemsDisplay", u"NoSMBalloonTip"});
    v += dwords(kSis, {u"DisableRegistryTools", u"DisableChangePassword", u"NoFileSysPage", u"DisableLockWorkstation"});
    // One "don't load" text entry per Control Panel file, each set to "No". familia9x removes
    // these for the 98 family.
    for (const char16_t* cpl :
         {u"access.cpl",    u"appwiz.cpl",   u"console.cpl", u"cpqmgmt.cpl",  u"desk.cpl",    u"devapps.cpl",
          u"fax.cpl",       u"hdwwiz.cpl",   u"inetcpl.cpl", u"intl.cpl",     u"irprops.cpl", u"joy.cpl",
          u"liccpa.cpl",    u"main.cpl",     u"mlcfg32.cpl", u"mmsys.cpl",    u"modem.cpl",   u"ncpa.cpl",
          u"netcpl.cpl",    u"nusrmgr.cpl",  u"nwc.cpl",     u"odbccp32.cpl", u"ports.cpl",   u"powercfg.cpl",
          u"quicktime.cpl", u"S32LUCP1.cpl", u"sapi.cpl",    u"srvmgr.cpl",   u"sticpl.cpl",  u"sysdm.cpl",
          u"telephon.cpl",  u"timedate.cpl", u"tweakui.cpl", u"wspcpl32.cpl"})
        v << T(u"Control Panel\\don't load"_s, QString::fromUtf16(cpl), u"No"_s);
    return v;
}

}  // namespace

class PruebaPoliticas : public QObject {
    Q_OBJECT

private slots:
    void sinInterruptores();
    void interruptores_data();
    void interruptores();
    void cadaInterruptorConEfecto();
    void desbloqueo();
    void reinicio();
    void listaBlanca();
    void unidadesOcultas_data();
    void unidadesOcultas();
    void modoSeguro();
    void familia9x();
    void listaPanelControl();
    void enLasSecuencias();
    void interruptoresDelNavegador();
};

// All switches are off, so only the values every lock writes should appear.
void PruebaPoliticas::sinInterruptores() {
    Mundo m;
    const Volcado v = m.bloquear();
    // Only values are compared, since siempre() holds no bare keys.
    QCOMPARE(soloValores(v), siempre());
    // Created empty in any case.
    QVERIFY(v.contains(K(kIECP)));
    QVERIFY(v.contains(K(u"Software\\Policies\\Microsoft\\Internet Explorer\\Infodelivery\\Restrictions"_s)));
    // A second lock from the reset writes the same.
    QCOMPARE(soloValores(m.bloquear()), siempre());
}

void PruebaPoliticas::interruptores_data() {
    QTest::addColumn<QList<QPoint>>("activos");  // (row, position)
    QTest::addColumn<Volcado>("anade");
    // Each CLSID yields three values: on the desktop NameSpace, on the My Computer NameSpace and
    // in NonEnum.
    const auto ns = [](const QString& clsid) {
        return Volcado{D(kNSD, clsid, 1), D(kNSM, clsid, 1), D(kNoEnum, clsid, 1)};
    };
    QTest::newRow("1.14 configuración") << QList<QPoint>{{1, 14}}
                                        << dwords(kExp, {u"NoSetActiveDesktop", u"NoSetTaskbar", u"NoSetFolders",
                                                         u"NoControlPanel", u"NoWindowsUpdate"});
    // Both switches write the same value, and the set holds it once.
    QTest::newRow("1.2 y 1.3 un solo HideClock") << QList<QPoint>{{1, 2}, {1, 3}} << dwords(kExp, {u"HideClock"});
    QTest::newRow("1.13 programas") << QList<QPoint>{{1, 13}}
                                    << dwords(kExp, {u"NoCommonGroups", u"NoStartMenuMorePrograms",
                                                     u"NoStartMenuPinnedList", u"NoStartMenuMFUprogramsList",
                                                     u"NoSMConfigurePrograms", u"NoStartMenuSubFolders"});
    QTest::newRow("2.4 MS-DOS") << QList<QPoint>{{2, 4}} << Volcado{D(kSis + u"\\WinOldApp"_s, u"Disabled"_s, 1)};
    QTest::newRow("2.12 y 2.14 escritorio")
        << QList<QPoint>{{2, 12}, {2, 14}}
        << Volcado{D(kPol + u"ActiveDesktop"_s, u"NoChangingWallpaper"_s, 1), D(kSis, u"NoDispCPL"_s, 1)};
    QTest::newRow("3.6 autocompletar") << QList<QPoint>{{3, 6}}
                                       << Volcado{T(
                                              u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete"_s,
                                              u"Use AutoComplete"_s, u"no"_s)};
    QTest::newRow("3.11 3.15 3.17 diálogos y red")
        << QList<QPoint>{{3, 11}, {3, 15}, {3, 17}}
        << (Volcado{D(kPol + u"Comdlg32"_s, u"NoPlacesBar"_s, 1), D(kPol + u"Network"_s, u"NoWorkgroupContents"_s, 1)} +
            dwords(kExp, {u"NoRecentDocsNetHood", u"NoSharedDocuments"}));
    QTest::newRow("5.1 descargas") << QList<QPoint>{{5, 1}}
                                   << Volcado{D(kIER, u"NoSelectDownloadDir"_s, 1), D(kZona3, u"1803"_s, 3)};
    QTest::newRow("5.6 5.14 5.15 IE main")
        << QList<QPoint>{{5, 6}, {5, 14}, {5, 15}}
        << dwords(kMain, {u"ShowGoButton", u"FormSuggest Passwords", u"Use FormSuggest"});
    QTest::newRow("5.13 opciones de Internet")
        << QList<QPoint>{{5, 13}}
        << (dwords(kIECP, {u"ConnectionsTab", u"ContentTab", u"GeneralTab", u"AdvancedTab", u"Advanced", u"ProgramsTab",
                           u"SecurityTab"}) +
            Volcado{D(kIER, u"NoBrowserOptions"_s, 1)});
    // These buttons are written with 2, not the usual 1.
    QTest::newRow("5.16 5.37 botones") << QList<QPoint>{{5, 16}, {5, 37}}
                                       << dwords(kExp, {u"Btn_Refresh", u"Btn_PrintPreview"}, 2);
    QTest::newRow("6.13 dos iconos de IE")
        << QList<QPoint>{{6, 13}}
        << ns(u"{871C5380-42A0-1069-A2EA-08002B30309D}"_s) + ns(u"{FBF23B42-E3F0-101B-8488-00AA003E56F8}"_s);
    QTest::newRow("6.20 ordenadores de la red")
        << QList<QPoint>{{6, 20}} << ns(u"{1f4de370-d627-11d1-ba4f-00a0c91eedba}"_s);
    QTest::newRow("7.1 Office") << QList<QPoint>{{7, 1}}
                                << Volcado{D(u"Software\\Microsoft\\Office\\9.0\\Common\\Open Find\\Places\\"
                                             u"StandardPlaces\\Desktop"_s,
                                             u"Show"_s, 0)};
}

void PruebaPoliticas::interruptores() {
    QFETCH(QList<QPoint>, activos);
    QFETCH(Volcado, anade);
    Mundo m;
    // An Office 2000 place that row 7 hides; Office 97 and XP are absent.
    m.reg.crearClave(CU, u"\\Software\\Microsoft\\Office\\9.0\\Common\\Open Find\\Places\\StandardPlaces\\Desktop"_s);
    // The lock with no switches serves as the baseline, on the same store.
    const Volcado base = soloValores(m.bloquear());
    for (const QPoint& p : activos)
        m.activar(p.x(), p.y());
    const Volcado con = soloValores(m.bloquear());
    // The switches only add: the new values equal anade exactly, and nothing from the baseline
    // goes away.
    QCOMPARE(con - base, anade);
    QCOMPARE(base - con, Volcado());
}

void PruebaPoliticas::cadaInterruptorConEfecto() {
    // The switches that are stored only, or act outside the registry.
    const QSet<int> sinValor = {101, 104, 106, 119, 201, 202, 203, 310};  // row * 100 + position
    // An Office 10.0 user-defined place, so switches that act on Office places have a key to
    // change.
    const QString office = u"\\Software\\Microsoft\\Office\\10.0\\Common\\Open Find\\Places\\UserDefinedPlaces\\X"_s;
    Volcado base;
    {
        Mundo m;
        m.reg.crearClave(CU, office);
        // Whole dumps, keys included, so a switch that only creates a key still counts as a
        // change.
        base = m.bloquear();
    }
    for (int i = 0; i < kNumRestricciones; ++i) {
        // Each in a store of its own: some values stay after the next lock.
        Mundo m;
        m.reg.crearClave(CU, office);
        const TInfoRestriccion& info = InfoRestriccion(TRestriccion(i));
        m.restriccion.SetValor(TRestriccion(i), true);
        const bool cambia = m.bloquear() != base;
        // Each switch must change the store exactly when it is not listed in sinValor; a failure
        // names the checkbox.
        QVERIFY2(cambia != sinValor.contains(info.fila * 100 + info.posicion),
                 qPrintable(QString::fromUtf16(info.casilla)));
    }
}

void PruebaPoliticas::desbloqueo() {
    Mundo m;
    // An Office 8.0 place. After the unlock it carries Show=1 (see esperado).
    m.reg.crearClave(CU, u"\\Software\\Microsoft\\Office\\8.0\\Common\\Open Find\\Places\\UserDefinedPlaces\\Red"_s);
    m.reg.escribirEntero(CU, kNSD, u"{Otro}"_s, 1);  // not ours: stays
    // Every switch is on, so the unlock has to undo everything a full lock wrote.
    m.restriccion.AsignarTodas(true);
    m.bloquear();
    m.motor.BloquearAdminTareas();
    m.motor.BloquearEjecutables(u"/opt/qv/qvterminales"_s, nullptr, 18);
    m.motor.Desbloquear();
    m.motor.DesbloquearEjecutables();
    const Volcado v = soloValores(volcar(m.reg));
    // Only what survives the unlock is listed; every other value written by the lock is gone.
    Volcado esperado = {
        // "Advanced" keeps the lock's values but ShowSuperHidden.
        D(kAdv, u"EnableBalloonTips"_s, 0), D(kAdv, u"FolderContentsInfoTip"_s, 0),
        D(kAdv, u"StartButtonBalloonTip"_s, 0), D(kAdv, u"ShowInfoTip"_s, 0), D(kAdv, u"Hidden"_s, 2),
        D(kAdv, u"ShowSuperHidden"_s, 1), D(kAdv, u"TaskbarSizeMove"_s, 0), D(kAdv, u"StartMenuLogoff"_s, 0),
        D(kNSD, u"{Otro}"_s, 1),
        D(u"Software\\Microsoft\\Office\\8.0\\Common\\Open Find\\Places\\UserDefinedPlaces\\Red"_s, u"Show"_s, 1),
        D(kZona3, u"1803"_s, 0),
        // What "Varios" wrote outside the policy keys stays.
        T(u"Software\\Microsoft\\Internet Explorer"_s, u"Download Directory"_s, u"C:\\Descargas"_s),
        u"CU|Software\\Microsoft\\MSNMessenger|FtReceiveFolder=hex:"
        u"43,00,3a,00,5c,00,44,00,65,00,73,00,63,00,61,00,72,00,67,00,61,00,73,00,00,00"_s,
        T(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete"_s, u"Use AutoComplete"_s, u"no"_s),
        D(u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Tips"_s, u"Show"_s, 0),
        D(u"Config\\0001\\Enum\\ACPI\\*PNP0700\\0"_s, u"FloppyFastBoot"_s, 1, LM)};
    QCOMPARE(v, esperado);
    // The key of the start page is gone with it; the NameSpace keys stay.
    QVERIFY(!m.reg.existeClave(CU, kMain));
    QVERIFY(m.reg.existeClave(CU, kNSM));
    // Twice does no harm.
    m.motor.Desbloquear();
    // A second unlock leaves the store unchanged.
    QCOMPARE(soloValores(volcar(m.reg)), esperado);
}

void PruebaPoliticas::reinicio() {
    Mundo m;
    // "Currentversion" has a lower-case v, and the dumps keep that spelling, so vecinos match it.
    const QString run = u"\\Software\\Microsoft\\Windows\\Currentversion\\Run\\"_s;
    const QString tesela = u"\\Software\\Tesela\\QVCyber\\"_s;
    // Values below the policy keys, the LanmanServer share value, a Debugger for taskmgr.exe, the
    // Run, RunOnce and RunServices entries and the Tesela values are all left for the reset to
    // delete.
    m.reg.escribirEntero(CU, kPol + u"Explorer\\NoRun"_s, u"x"_s, 1);
    m.reg.escribirEntero(LM, kPol + u"System"_s, u"y"_s, 1);
    m.reg.escribirEntero(LM, kIER, u"NoSelectDownloadDir"_s, 1);
    const QString lanman = u"\\SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Parameters\\"_s;
    m.reg.escribirEntero(LM, lanman, u"AutoShareWks"_s, 0);
    m.reg.escribirTexto(LM,
                        u"\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\"
                        u"taskmgr.exe"_s,
                        u"Debugger"_s, u"x"_s);
    for (const char16_t* v : {u"_", u"_QuelvoCyber", u"__", u"___"})
        m.reg.escribirTexto(CU, run, QString::fromUtf16(v), u"x"_s);
    // LM gets no "_" here; the one written into LM below is a neighbour, so the reset removes "_"
    // only under CU.
    for (const char16_t* v : {u"_QuelvoCyber", u"__", u"___"})
        m.reg.escribirTexto(LM, run, QString::fromUtf16(v), u"x"_s);
    m.reg.escribirTexto(LM, u"\\Software\\Microsoft\\Windows\\Currentversion\\RunOnce\\"_s, u"_ActQVC"_s, u"x"_s);
    m.reg.escribirTexto(LM, u"\\Software\\Microsoft\\Windows\\Currentversion\\RunServices\\"_s, u"___"_s, u"x"_s);
    for (const char16_t* v : {u"AppDir", u"DirSkins", u"NombreCyber", u"Version"})
        m.reg.escribirTexto(LM, tesela, QString::fromUtf16(v), u"x"_s);
    m.reg.escribirTexto(LM, tesela + u"Salvapantallas"_s, u"TiempoEspera"_s, u"x"_s);
    // Neighbours that are not the reset's stay.
    const Volcado vecinos = {T(u"Software\\Microsoft\\Windows\\Currentversion\\Run"_s, u"QuelvoCyber"_s, u"/qv"_s),
                             T(u"Software\\Microsoft\\Windows\\Currentversion\\Run"_s, u"_"_s, u"x"_s, LM),
                             T(u"Software\\Tesela\\QVCyber"_s, u"Otro"_s, u"x"_s, LM),
                             D(u"SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Parameters"_s, u"Size"_s, 3, LM)};
    m.reg.escribirTexto(CU, run, u"QuelvoCyber"_s, u"/qv"_s);
    m.reg.escribirTexto(LM, run, u"_"_s, u"x"_s);
    m.reg.escribirTexto(LM, tesela, u"Otro"_s, u"x"_s);
    m.reg.escribirEntero(LM, u"\\SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Parameters\\"_s, u"Size"_s, 3);
    m.motor.Reiniciar();
    QCOMPARE(soloValores(volcar(m.reg)), vecinos);
    // The Policies key is gone from both roots, not just emptied.
    QVERIFY(!m.reg.existeClave(CU, kPol));
    QVERIFY(!m.reg.existeClave(LM, kPol));
}

void PruebaPoliticas::listaBlanca() {
    Mundo m;
    // Keys and values under CU's Explorer policies; kRun lies under it, so the whitelist entries
    // are included.
    const auto politicas = [&m] {
        Volcado r;
        for (const QString& s : volcar(m.reg))
            if (s.startsWith(u"CU|"_s + kExp))
                r << s;
        return r;
    };
    // With no catalogue, only the four fixed programs are allowed.
    m.motor.BloquearEjecutables(u"/opt/qv/qvterminales"_s, nullptr, 18);
    const Volcado fijos = {K(kExp),
                           D(kExp, u"RestrictRun"_s, 1),
                           K(kRun),
                           T(kRun, u"1"_s, u"qvterminales"_s),
                           T(kRun, u"2"_s, u"QVExplorador.exe"_s),
                           T(kRun, u"3"_s, u"dozazazezu.exe"_s),
                           T(kRun, u"4"_s, u"Setup_QVTerminales.exe"_s)};
    QCOMPARE(politicas(), fijos);

    // A catalogue whose ages (Edad, the minimum age minus 3) are 0, 15 and
    // 30; numbered without gaps.
    TBaseDatos bd(m.carpeta.archivo(u"QVTerminales"_s), u"x"_s);
    PlataformaSimulada plataforma(m.carpeta.diario());
    TAplicacionBase base(plataforma, m.carpeta.archivo(u"qvterminales"_s));
    TAppPermitidaList lista(bd);
    for (const auto& [ruta, edad] : {std::pair{u"/usr/bin/firefox"_s, 0}, std::pair{u"/usr/games/juego"_s, 15},
                                     std::pair{u"/usr/bin/adultos"_s, 30}}) {
        // Only the file name of each path ends up in the whitelist (see the "firefox" entry
        // below).
        auto a = std::make_unique<TAppPermitida>(bd, base);
        a->Aux().Ejecutable.SetRuta(ruta);
        a->Aux().Edad = qint16(edad);
        lista.Agregar(std::move(a));
    }
    // Worked at 17: firefox (Edad 0, minimum 3) is allowed. juego (Edad 15, minimum 18) and
    // adultos (minimum 33) are not. Numbering goes on from 5 after the fixed four.
    m.motor.BloquearEjecutables(u"/opt/qv/qvterminales"_s, &lista, 17);
    QCOMPARE(politicas(), fijos + Volcado{T(kRun, u"5"_s, u"firefox"_s)});
    // At 18, juego joins as entry 6; adultos stays out.
    m.motor.BloquearEjecutables(u"/opt/qv/qvterminales"_s, &lista, 18);
    QCOMPARE(politicas(), fijos + Volcado({T(kRun, u"5"_s, u"firefox"_s), T(kRun, u"6"_s, u"juego"_s)}));
    // The unlock leaves only the empty Explorer key.
    m.motor.DesbloquearEjecutables();
    QCOMPARE(politicas(), Volcado{K(kExp)});
}

void PruebaPoliticas::unidadesOcultas_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("letras");
    QTest::addColumn<QString>("descargas");
    QTest::addColumn<QStringList>("carpetas");
    QTest::addColumn<int>("noDrives");  // -1: no value
    QTest::addColumn<int>("noViewOnDrive");
    // NoDrives has one bit per letter, with C as 4 and F as 32. The download folder's drive and
    // any listed folder's drive stay visible.
    QTest::newRow("C sola") << u"XP"_s << u"C"_s << u"D:\\Descargas"_s << QStringList() << 4 << 4;
    QTest::newRow("NT4 sin NoViewOnDrive") << u"NT4"_s << u"C"_s << u"D:\\Descargas"_s << QStringList() << 4 << -1;
    // C, D and E are hidden, but d:\\Descargas keeps D (the lower-case letter still matches) and
    // E:\\Juegos keeps E. Only C remains, giving 4.
    QTest::newRow("la de descargas no") << u"2000"_s << u"CDE"_s << u"d:\\Descargas"_s << QStringList{u"E:\\Juegos"_s}
                                        << 4 << 4;
    // The one hidden drive holds the downloads, so no value is written at all.
    QTest::newRow("ninguna") << u"XP"_s << u"D"_s << u"D:\\Descargas"_s << QStringList() << -1 << -1;
    QTest::newRow("rutas de Linux por sus discos")
        << u"XP"_s << u"CDEF"_s << u"/home/cafe/Descargas"_s << QStringList{u"/srv/juegos"_s} << (4 | 32)
        << (4 | 32);  // D holds /home, E holds /srv
}

void PruebaPoliticas::unidadesOcultas() {
    QFETCH(QString, version);
    QFETCH(QString, letras);
    QFETCH(QString, descargas);
    QFETCH(QStringList, carpetas);
    QFETCH(int, noDrives);
    QFETCH(int, noViewOnDrive);
    // Each letter is mapped to a mount point, so Linux paths can be placed on a drive.
    Mundo m(version.toLatin1().constData(),
            {{u'C', u"/"_s}, {u'D', u"/home"_s}, {u'E', u"/srv"_s}, {u'F', u"/datos"_s}});
    for (QChar l : letras)
        m.restriccion.SetUnidadOculta(l, true);
    m.bloquear({}, descargas, carpetas);
    // A missing value reads as quint32(-1), which becomes -1 as an int, matching the "no value"
    // column.
    const auto leer = [&m](const QString& v) { return int(m.reg.leerEntero(CU, kExp, v).value_or(quint32(-1))); };
    QCOMPARE(leer(u"NoDrives"_s), noDrives);
    QCOMPARE(leer(u"NoViewOnDrive"_s), noViewOnDrive);
}

void PruebaPoliticas::modoSeguro() {
    Mundo m;
    const QString safe = u"SYSTEM\\CurrentControlSet\\Control\\SafeBoot"_s;
    const QString aparte = u"SYSTEM\\CurrentControlSet\\Control\\-SafeBoot"_s;
    // An empty value name writes the key's default value.
    m.reg.escribirTexto(LM, safe + u"\\Minimal\\Disk"_s, QString(), u"Driver"_s);
    m.reg.escribirEntero(LM, safe, u"OptionValue"_s, 0);
    m.reg.escribirBinario(LM, safe + u"\\Network"_s, u"Bin"_s, QByteArray("\x01\x02", 2));
    // Collects what lies at or below a key under LM and strips "LM|" plus the key (the 3 counts
    // "LM|"). For example, "LM|...\\SafeBoot|OptionValue=dword:0" becomes "|OptionValue=dword:0",
    // so a copy under another name compares equal.
    const auto bajo = [&m](const QString& clave) {
        Volcado r;
        for (QString s : volcar(m.reg))
            if (s == u"LM|"_s + clave || s.startsWith(u"LM|"_s + clave + u'\\') ||
                s.startsWith(u"LM|"_s + clave + u'|'))
                r << s.remove(0, 3 + clave.size());
        return r;
    };
    const Volcado original = bajo(safe);
    QCOMPARE(original.size(), 7);  // three keys below the key, three values, the key
    // The lock moves SafeBoot aside to "-SafeBoot".
    m.bloquear();
    QVERIFY(!m.reg.existeClave(LM, safe));
    QCOMPARE(bajo(aparte), original);
    // A lock that was never lifted: nothing copied over the earlier copy.
    m.reg.escribirEntero(LM, safe, u"Nueva"_s, 1);
    // The second lock deletes the fresh SafeBoot and its "Nueva" value but leaves the earlier copy
    // as it was.
    m.bloquear();
    QVERIFY(!m.reg.existeClave(LM, safe));
    QCOMPARE(bajo(aparte), original);
    // The unlock moves the copy back and removes "-SafeBoot"; a second unlock changes nothing.
    m.motor.Desbloquear();
    QVERIFY(!m.reg.existeClave(LM, aparte));
    QCOMPARE(bajo(safe), original);
    m.motor.Desbloquear();
    QCOMPARE(bajo(safe), original);
}

void PruebaPoliticas::familia9x() {
    Mundo m("98");
    // On the 98 family, SafeBoot is not moved: its value shows up in the expected dump as it was.
    m.reg.escribirEntero(LM, u"\\SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\"_s, u"x"_s, 1);
    m.reg.escribirEntero(CU, u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU\\"_s, u"a"_s, 1);
    const Volcado v = soloValores(m.bloquear());
    // Writes nothing for this family, as the dump compared below shows.
    m.motor.BloquearAdminTareas();
    Volcado esperado = siempre();
    // erase returns the following iterator, so no entry is skipped while the Control Panel lines
    // are removed.
    for (auto it = esperado.begin(); it != esperado.end();)
        it = it->startsWith(u"CU|Control Panel"_s) ? esperado.erase(it) : std::next(it);
    esperado << D(u"SYSTEM\\CurrentControlSet\\Control\\SafeBoot"_s, u"x"_s, 1, LM)
             << u"LM|System\\CurrentControlSet\\Services\\VxD\\BIOS|Options=hex:30,30,30,30,30,30,30,30,30,30"_s
             << D(u"System\\CurrentControlSet\\Services\\VxD\\BIOS"_s, u"CPUPriority"_s, 1, LM);
    QCOMPARE(v, esperado);
    QCOMPARE(soloValores(volcar(m.reg)), esperado);  // no DisableTaskMgr

    // Without the BIOS key the group ends there: RunMRU stays.
    Mundo sinMaquina("98");
    // A read-only LM keeps the BIOS key from being written.
    sinMaquina.reg.fijarSoloLectura(LM, true);
    const QString runMru = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU\\"_s;
    sinMaquina.reg.escribirEntero(CU, runMru, u"a"_s, 1);
    sinMaquina.bloquear();
    QVERIFY(sinMaquina.reg.existeClave(CU, runMru));
    // The writable store of the first world, by contrast, lost its RunMRU key.
    QVERIFY(!m.reg.existeClave(CU, runMru));

    Mundo nt("XP");
    nt.motor.BloquearAdminTareas();
    // On the NT family the task manager lock is a single value.
    QCOMPARE(soloValores(volcar(nt.reg)), Volcado{D(kSis, u"DisableTaskMgr"_s, 1)});
}

void PruebaPoliticas::listaPanelControl() {
    QTemporaryDir sistema;
    // The files are created empty; only their names matter. "nota.txt" is not a .cpl and is left
    // out.
    for (const char* n : {"Extra.cpl", "DESK.CPL", "nota.txt"}) {
        QFile f(sistema.filePath(QString::fromLatin1(n)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QStringList l = TRestriccionRegistro::ArchivosPanelControl(sistema.path());
    QCOMPARE(l.size(), 35);  // the 34 known ones, "desk.cpl" once, and Extra.cpl
    QVERIFY(l.contains(u"Extra.cpl"_s));
    // Extra.cpl sits right before fax.cpl, after devapps.cpl, where a case-insensitive order puts
    // it.
    QCOMPARE(l.indexOf(u"Extra.cpl"_s), l.indexOf(u"fax.cpl"_s) - 1);
    // DESK.CPL and the known desk.cpl count as one entry.
    QCOMPARE(l.filter(u"desk"_s, Qt::CaseInsensitive).size(), 1);
}

void PruebaPoliticas::enLasSecuencias() {
    prueba::MundoRestricciones m;
    m.restriccion.SetValor(TRestriccion::chkBTOcultarMIEjecutar, true);
    Registro& reg = m.plataforma().registro();
    const QString exp = u"\\"_s + kExp;
    reg.escribirEntero(CU, exp, u"NoDrives"_s, 99);  // left by an earlier run: the reset clears it
    // The basic restrictions already lock the task manager before any full lock.
    m.r.RestriccionesBasicas(m.espera);
    QCOMPARE(reg.leerEntero(CU, kSis, u"DisableTaskMgr"_s), std::optional<quint32>(1));
    DatosBloqueo datos;
    datos.webInicio = u"http://cafe.example/"_s;
    datos.directorioDescargas = u"/srv/Descargas"_s;
    // The full lock writes NoRun from the switch above, NoClose from the always-written set and
    // RestrictRun from the whitelist.
    m.r.BloquearEquipo(m.espera, m.restriccion, m.aplicaciones, datos);
    for (const QString& v : {u"NoRun"_s, u"NoClose"_s, u"RestrictRun"_s})
        QCOMPARE(reg.leerEntero(CU, exp, v), std::optional<quint32>(1));
    QCOMPARE(reg.leerEntero(CU, exp, u"NoDrives"_s), std::nullopt);
    // The full lock keeps the task manager lock written earlier.
    QCOMPARE(reg.leerEntero(CU, kSis, u"DisableTaskMgr"_s), std::optional<quint32>(1));
    QCOMPARE(reg.leerTexto(CU, kMain, u"Start Page"_s), std::optional<QString>(u"http://cafe.example/"_s));
    QCOMPARE(reg.leerTexto(CU, kRun, u"2"_s), std::optional<QString>(u"QVExplorador.exe"_s));
    // The unlock removes the policy and start-page keys and sets ShowSuperHidden to 1.
    m.r.DesbloquearEquipo(m.espera, {}, TAccionSalir::asDesbloquear, datos.directorioDescargas, 0);
    QVERIFY(!reg.existeClave(CU, exp));
    QVERIFY(!reg.existeClave(CU, kSis));
    QVERIFY(!reg.existeClave(CU, kMain));
    QCOMPARE(reg.leerEntero(CU, kAdv, u"ShowSuperHidden"_s), std::optional<quint32>(1));
}

// The record's browser switches reach the browsers' policy files (in a
// scratch folder), and the unlock empties them.
void PruebaPoliticas::interruptoresDelNavegador() {
    QTemporaryDir home;
    QTemporaryDir politicas;
    TPreferenciasNavegador navegador(home.path(), politicas.path());
    Mundo m;
    // A second engine, wired to the browser preferences; the world's own engine is not used in
    // this test.
    TRestriccionRegistro motor(m.reg, version("XP"), m.unidades, &navegador);
    // A missing file reads as "<ninguno>", so an empty list means the file exists with no
    // policies. Firefox nests its keys under "policies". keys() comes back sorted, so the expected
    // lists are alphabetical.
    const auto claves = [&politicas](const char* archivo) {
        QFile f(politicas.filePath(QString::fromLatin1(archivo)));
        if (!f.open(QIODevice::ReadOnly))
            return QStringList{u"<ninguno>"_s};
        QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        if (o.contains(u"policies"_s))
            o = o[u"policies"_s].toObject();
        return o.keys();
    };
    // With no switches, firefox.json is written but holds no policy.
    motor.Bloquear(m.restriccion, {}, {}, {});
    QCOMPARE(claves("firefox.json"), QStringList());
    for (int posicion : {2, 8, 13, 14, 15, 31})
        m.activar(5, posicion);
    motor.Bloquear(m.restriccion, {}, {}, {});
    QCOMPARE(claves("firefox.json"),
             QStringList({u"BlockAboutAddons"_s, u"BlockAboutConfig"_s, u"BlockAboutProfiles"_s, u"BlockAboutSupport"_s,
                          u"DisableDeveloperTools"_s, u"DisableFormHistory"_s, u"OfferToSaveLogins"_s,
                          u"PasswordManagerEnabled"_s, u"PrintingEnabled"_s, u"WebsiteFilter"_s}));
    QCOMPARE(claves("chromium.json"),
             QStringList({u"AutofillAddressEnabled"_s, u"AutofillCreditCardEnabled"_s, u"DeveloperToolsAvailability"_s,
                          u"PasswordManagerEnabled"_s, u"PrintingEnabled"_s, u"URLBlocklist"_s}));
    // The unlock empties both files rather than deleting them; a deleted file would read as
    // "<ninguno>".
    motor.Desbloquear();
    QCOMPARE(claves("firefox.json"), QStringList());
    QCOMPARE(claves("chromium.json"), QStringList());
}

QTEST_GUILESS_MAIN(PruebaPoliticas)
#include "prueba_politicas.moc"
