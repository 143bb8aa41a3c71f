/*
 * Writes Windows policy values through the Registro wrapper, mostly in the current user's hive,
 * following a restriction record whose switches are addressed by row and 1-based position.
 * Bloquear runs every group writer inside one LoteRegistro batch and then applies the browser
 * switches through the optional TPreferenciasNavegador. Desbloquear deletes the same keys and
 * values, puts back a few defaults, and moves the saved safe-boot key back. Reiniciar removes
 * leftover startup and settings values. BloquearEjecutables writes the numbered RestrictRun list
 * that the shell enforces.
 */
#include "lockdown/URestriccionRegistro.h"

#include "base/Win1252.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDRestriccion.h"
#include "lockdown/PreferenciasNavegador.h"
#include "lockdown/Unidades.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFileInfo>
#include <array>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Short aliases for the two hives used throughout.
constexpr RaizRegistro CU = RaizRegistro::UsuarioActual;
constexpr RaizRegistro LM = RaizRegistro::MaquinaLocal;

const QString kPoliticas = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\"_s;
const QString kExplorer = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\"_s;
const QString kSistema = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System\\"_s;
const QString kRestrictRun = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\RestrictRun\\"_s;
const QString kAdvanced = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\"_s;
const QString kIEControlPanel = u"\\Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel\\"_s;
const QString kIEInfodelivery = u"\\Software\\Policies\\Microsoft\\Internet Explorer\\Infodelivery\\Restrictions\\"_s;
const QString kIEMain = u"\\Software\\Microsoft\\Internet Explorer\\Main\\"_s;
const QString kIERestricciones = u"\\Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions\\"_s;
const QString kNameSpaceDesktop = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Desktop\\NameSpace\\"_s;
const QString kNameSpaceMiPC = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MyComputer\\NameSpace\\"_s;
const QString kNoEnum = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\NonEnum\\"_s;
const QString kActiveDesktop = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\ActiveDesktop\\"_s;
const QString kComdlg32 = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Comdlg32\\"_s;
const QString kRed = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Network\\"_s;
const QString kPanelControl = u"\\Control Panel\\don't load\\"_s;
const QString kZona3 = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Zones\\3\\"_s;
const QString kSafeBoot = u"\\SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\"_s;
const QString kSafeBootGuardado = u"\\SYSTEM\\CurrentControlSet\\Control\\-SafeBoot\\"_s;
// %1 is filled in by office() with each version from 8 to 10.
const std::array<const char16_t*, 2> kOffice = {
    u"\\Software\\Microsoft\\Office\\%1.0\\Common\\Open Find\\Places\\StandardPlaces",
    u"\\Software\\Microsoft\\Office\\%1.0\\Common\\Open Find\\Places\\UserDefinedPlaces"};

// The switch at a row and 1-based position of the restriction record.
bool activo(const TBDRestriccion& r, int fila, int posicion) {
    // Built once, on the first call: t[fila][posicion] holds the restriction index that declares
    // that pair, or -1. Rows 0 to 7 and positions 0 to 39 fit; any other pair makes .at throw
    // std::out_of_range. A pair with no restriction reads as off.
    static const auto indice = [] {
        std::array<std::array<int, 40>, 8> t{};
        for (auto& f : t)
            f.fill(-1);
        for (int i = 0; i < kNumRestricciones; ++i) {
            const TInfoRestriccion& info = InfoRestriccion(TRestriccion(i));
            t[size_t(info.fila)][size_t(info.posicion)] = i;
        }
        return t;
    }();
    const int i = indice.at(size_t(fila)).at(size_t(posicion));
    return i >= 0 && r.Valor(TRestriccion(i));
}

// A DWORD 1 for each set switch, in the order given.
struct Interruptor {
    int fila;
    int posicion;
    const char16_t* valor;
};

// Toolbar buttons at row 5, positions 16 to 37. politicasExplorer writes 2, not 1, for each one
// that is set.
const Interruptor kBotones[] = {
    {5, 16, u"Btn_Refresh"},   {5, 17, u"Btn_Forward"},     {5, 18, u"Btn_Back"},        {5, 19, u"Btn_Search"},
    {5, 20, u"Btn_Folders"},   {5, 21, u"Btn_Encoding"},    {5, 22, u"Btn_Discussions"}, {5, 23, u"Btn_Copy"},
    {5, 24, u"Btn_MailNews"},  {5, 25, u"Btn_Cut"},         {5, 26, u"Btn_Stop"},        {5, 27, u"Btn_Edit"},
    {5, 28, u"Btn_Favorites"}, {5, 29, u"Btn_Tools"},       {5, 30, u"Btn_History"},     {5, 31, u"Btn_Print"},
    {5, 32, u"Btn_Home"},      {5, 33, u"Btn_Media"},       {5, 34, u"Btn_Fullscreen"},  {5, 35, u"Btn_Paste"},
    {5, 36, u"Btn_Size"},      {5, 37, u"Btn_PrintPreview"}};

}  // namespace

TRestriccionRegistro::TRestriccionRegistro(Registro& registro, const VersionWindows& version, const TUnidades& unidades,
                                           TPreferenciasNavegador* navegador)
    : registro_(registro), version_(version), unidades_(unidades), navegador_(navegador) {}

QString TRestriccionRegistro::ClavePoliticas() { return kPoliticas; }
QString TRestriccionRegistro::ClaveExplorer() { return kExplorer; }
QString TRestriccionRegistro::ClaveRestrictRun() { return kRestrictRun; }

const QList<TRestriccionRegistro::IconoEspecial>& TRestriccionRegistro::IconosEspeciales() {
    // Pairs of a row-6 position and a class id. nameSpace writes 1 for each id whose switch is
    // set; position 13 appears twice, so one switch governs two ids. Desbloquear deletes every id
    // whatever the switches say.
    static const QList<IconoEspecial> l = {
        {6, u"{208D2C60-3AEA-1069-A2D7-08002B30309D}"},  {19, u"{450D8FBA-AD25-11D0-98A8-0800361B1103}"},
        {12, u"{2227A280-3AEA-1069-A2DE-08002B30309D}"}, {1, u"{992CFFA0-F557-101A-88EC-00DD010CCC48}"},
        {2, u"{7BD29E00-76C1-11CF-9DD0-00A0C9034933}"},  {3, u"{F5175861-2688-11d0-9C5E-00AA00A45957}"},
        {4, u"{BDEADF00-C265-11d0-BCED-00A0C90AB50F}"},  {5, u"{7007ACC7-3202-11D1-AAD2-00805FC1270E}"},
        {7, u"{E211B736-43FD-11D1-9EFB-0000F8757FCD}"},  {8, u"{1A9BA3A0-143A-11CF-8350-444553540000}"},
        {9, u"{D20EA4E1-3957-11d2-A40B-0C5020524152}"},  {10, u"{D20EA4E1-3957-11d2-A40B-0C5020524153}"},
        {11, u"{FF393560-C2A7-11CF-BFF4-444553540000}"}, {13, u"{871C5380-42A0-1069-A2EA-08002B30309D}"},
        {13, u"{FBF23B42-E3F0-101B-8488-00AA003E56F8}"}, {14, u"{48e7caab-b918-4e58-a94d-505519c795dc}"},
        {16, u"{00028B00-0000-0000-C000-000000000046}"}, {15, u"{00020D75-0000-0000-C000-000000000046}"},
        {17, u"{85BBD920-42A0-1069-A2E4-08002B30309D}"}, {18, u"{20D04FE0-3AEA-1069-A2D8-08002B30309D}"},
        {20, u"{1f4de370-d627-11d1-ba4f-00a0c91eedba}"}, {21, u"{21EC2020-3AEA-1069-A2DD-08002B30309D}"},
        {22, u"{645FF040-5081-101B-9F08-00AA002F954E}"}, {23, u"{7be9d83c-a729-4d97-b5a7-1b7313c39e0a}"},
        {24, u"{D6277990-4C6A-11CF-8D87-00AA0060F5BF}"}};
    return l;
}

// The .cpl files found in the given folder plus a fixed list, sorted and deduplicated ignoring
// case. If "Main.cpl" is found and "main.cpl" is in the list, only one of the two remains. An
// empty folder gives the fixed list alone.
QStringList TRestriccionRegistro::ArchivosPanelControl(const QString& carpetaSistema) {
    static const char16_t* const kConocidos[] = {
        u"access.cpl",   u"appwiz.cpl",    u"console.cpl",  u"timedate.cpl", u"desk.cpl",     u"fax.cpl",
        u"hdwwiz.cpl",   u"irprops.cpl",   u"intl.cpl",     u"inetcpl.cpl",  u"joy.cpl",      u"liccpa.cpl",
        u"main.cpl",     u"mlcfg32.cpl",   u"mmsys.cpl",    u"modem.cpl",    u"ncpa.cpl",     u"netcpl.cpl",
        u"nwc.cpl",      u"odbccp32.cpl",  u"devapps.cpl",  u"ports.cpl",    u"powercfg.cpl", u"sticpl.cpl",
        u"srvmgr.cpl",   u"sapi.cpl",      u"sysdm.cpl",    u"telephon.cpl", u"tweakui.cpl",  u"nusrmgr.cpl",
        u"wspcpl32.cpl", u"quicktime.cpl", u"S32LUCP1.cpl", u"cpqmgmt.cpl"};
    QStringList l;
    if (!carpetaSistema.isEmpty())
        l = QDir(carpetaSistema).entryList({u"*.cpl"_s}, QDir::Files | QDir::Hidden | QDir::System);
    for (const char16_t* n : kConocidos)
        l << QString::fromUtf16(n);
    l.sort(Qt::CaseInsensitive);
    QStringList r;
    for (const QString& n : std::as_const(l))
        if (r.isEmpty() || r.back().compare(n, Qt::CaseInsensitive) != 0)
            r << n;
    return r;
}

void TRestriccionRegistro::Reiniciar() {
    // Every deletion shares one batch, closed by terminar().
    LoteRegistro lote(registro_);
    registro_.borrarClave(LM, kPoliticas);
    registro_.borrarClave(CU, kPoliticas);
    registro_.borrarValor(LM, kIERestricciones, u"NoSelectDownloadDir"_s);
    const QString lanman = u"\\SYSTEM\\CurrentControlSet\\Services\\LanmanServer\\Parameters\\"_s;
    registro_.borrarValor(LM, lanman, u"AutoShareServer"_s);
    registro_.borrarValor(LM, lanman, u"AutoShareWks"_s);
    registro_.borrarClave(
        LM, u"\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\taskmgr.exe"_s);
    const QString run = u"\\Software\\Microsoft\\Windows\\Currentversion\\Run\\"_s;
    const QString runOnce = u"\\Software\\Microsoft\\Windows\\Currentversion\\RunOnce\\"_s;
    const QString runServices = u"\\Software\\Microsoft\\Windows\\Currentversion\\RunServices\\"_s;
    // Startup entries, identified by root, key and value name, that are deleted if present.
    const struct {
        RaizRegistro raiz;
        const QString& clave;
        const char16_t* valor;
    } restos[] = {{CU, run, u"_"},          {CU, run, u"_QuelvoCyber"}, {LM, run, u"_QuelvoCyber"},
                  {CU, run, u"__"},         {LM, run, u"__"},           {CU, run, u"___"},
                  {LM, run, u"___"},        {LM, runOnce, u"__"},       {LM, runOnce, u"_ActQVC"},
                  {LM, runServices, u"__"}, {LM, runServices, u"___"},  {LM, runServices, u"_QuelvoCyber"}};
    for (const auto& r : restos)
        registro_.borrarValor(r.raiz, r.clave, QString::fromUtf16(r.valor));
    const QString tesela = u"\\Software\\Tesela\\QVCyber\\"_s;
    const QString salvapantallas = u"\\Software\\Tesela\\QVCyber\\Salvapantallas\\"_s;
    registro_.borrarValor(LM, tesela, u"AppDir"_s);
    registro_.borrarValor(LM, tesela, u"DirSkins"_s);
    registro_.borrarValor(LM, tesela, u"NombreCyber"_s);
    registro_.borrarValor(LM, salvapantallas, u"Nombre"_s);
    registro_.borrarValor(LM, salvapantallas, u"TiempoEspera"_s);
    registro_.borrarValor(LM, tesela, u"Version"_s);
    lote.terminar();
}

void TRestriccionRegistro::Bloquear(const TBDRestriccion& r, const QStringList& carpetas, const QString& webInicio,
                                    const QString& descargas) {
    {
        // Groups are written in this order inside one batch. The browser preferences are applied
        // only after the batch is closed.
        LoteRegistro lote(registro_);
        advanced();
        ieControlPanel(r);
        registro_.crearClave(CU, kIEInfodelivery);
        ieMain(r, webInicio, descargas);
        ieRestricciones(r);
        nameSpace(r, kNameSpaceDesktop);
        nameSpace(r, kNameSpaceMiPC);
        office(&r);
        panelControl();
        politicasActiveDesktop(r);
        politicasComdlg32(r);
        politicasExplorer(r, carpetas, descargas);
        politicasRed(r);
        // The NonEnum key gets the same class-id values, under the same row-6 switches, as the two
        // NameSpace keys.
        nameSpace(r, kNoEnum);
        politicasSistema(r);
        varios(r, descargas);
        modoSeguro(true);
        lote.terminar();
    }
    if (navegador_)
        navegador_->Aplicar(webInicio, descargas,
                            {.opciones = activo(r, 5, 13),
                             .codigoFuente = activo(r, 5, 8),
                             .archivosLocales = activo(r, 5, 2),
                             .contrasenyas = activo(r, 5, 14),
                             .formularios = activo(r, 5, 15),
                             .imprimir = activo(r, 5, 31)});
}

void TRestriccionRegistro::Desbloquear() {
    {
        LoteRegistro lote(registro_);
        // advanced() wrote 0 here; unlocking writes 1. The other Advanced values keep what locking
        // wrote.
        registro_.escribirEntero(CU, kAdvanced, u"ShowSuperHidden"_s, 1);
        registro_.borrarClave(CU, kIEControlPanel);
        registro_.borrarClave(CU, kIEInfodelivery);
        registro_.borrarClave(CU, kIEMain);
        registro_.borrarClave(CU, kIERestricciones);
        // Only the class-id values are deleted; the NameSpace keys themselves stay.
        for (const QString& clave : {kNameSpaceDesktop, kNameSpaceMiPC})
            for (const IconoEspecial& i : IconosEspeciales())
                registro_.borrarValor(CU, clave, QString::fromUtf16(i.clsid));
        // A null record makes office() write Show 1 on every place it finds.
        office(nullptr);
        // On the 9x family panelControl wrote nothing, so there is nothing to delete.
        if (!version_.Familia9x())
            registro_.borrarClave(CU, kPanelControl);
        for (const QString& clave : {kActiveDesktop, kComdlg32, kExplorer, kRed, kNoEnum, kSistema})
            registro_.borrarClave(CU, clave);
        // varios writes 3 here when row 5, position 1 is set; unlocking writes 0 whatever that
        // switch said.
        registro_.escribirEntero(CU, kZona3, u"1803"_s, 0);
        modoSeguro(false);
        lote.terminar();
    }
    if (navegador_)
        navegador_->Quitar();
}

void TRestriccionRegistro::advanced() {
    // Written on every lock, whatever the switches say.
    const std::pair<const char16_t*, quint32> valores[] = {{u"EnableBalloonTips", 0},
                                                           {u"FolderContentsInfoTip", 0},
                                                           {u"StartButtonBalloonTip", 0},
                                                           {u"ShowInfoTip", 0},
                                                           {u"Hidden", 2},
                                                           {u"ShowSuperHidden", 0},
                                                           {u"TaskbarSizeMove", 0},
                                                           {u"StartMenuLogoff", 0}};
    for (const auto& [nombre, dato] : valores)
        registro_.escribirEntero(CU, kAdvanced, QString::fromUtf16(nombre), dato);
}

void TRestriccionRegistro::ieControlPanel(const TBDRestriccion& r) {
    // The key is created even when the switch is off, so Desbloquear always has a key to delete.
    registro_.crearClave(CU, kIEControlPanel);
    if (!activo(r, 5, 13))
        return;
    for (const char16_t* v :
         {u"ConnectionsTab", u"ContentTab", u"GeneralTab", u"AdvancedTab", u"Advanced", u"ProgramsTab", u"SecurityTab"})
        registro_.escribirEntero(CU, kIEControlPanel, QString::fromUtf16(v), 1);
}

void TRestriccionRegistro::ieMain(const TBDRestriccion& r, const QString& webInicio, const QString& descargas) {
    if (activo(r, 5, 14))
        registro_.escribirEntero(CU, kIEMain, u"FormSuggest Passwords"_s, 1);
    if (activo(r, 5, 15))
        registro_.escribirEntero(CU, kIEMain, u"Use FormSuggest"_s, 1);
    if (activo(r, 5, 6))
        registro_.escribirEntero(CU, kIEMain, u"ShowGoButton"_s, 1);
    // The download folder and both start-page names are written whatever the switches say.
    registro_.escribirTexto(CU, kIEMain, u"Save Directory"_s, descargas);
    registro_.escribirTexto(CU, kIEMain, u"Página de inicio"_s, webInicio);
    registro_.escribirTexto(CU, kIEMain, u"Start Page"_s, webInicio);
}

void TRestriccionRegistro::ieRestricciones(const TBDRestriccion& r) {
    // Row 5, position 13 also drives ieControlPanel and the browser preferences, so one switch
    // closes the options three ways.
    const Interruptor l[] = {{5, 4, u"NoBrowserContextMenu"}, {5, 12, u"NoBrowserSaveAs"}, {5, 13, u"NoBrowserOptions"},
                             {5, 9, u"NoFileOpen"},           {5, 10, u"NoFileNew"},       {5, 3, u"NoOpenInNewWnd"},
                             {5, 7, u"NoTheaterMode"},        {5, 8, u"NoViewSource"},     {5, 5, u"NoFavorites"},
                             {5, 1, u"NoSelectDownloadDir"}};
    for (const Interruptor& i : l)
        if (activo(r, i.fila, i.posicion))
            registro_.escribirEntero(CU, kIERestricciones, QString::fromUtf16(i.valor), 1);
}

void TRestriccionRegistro::nameSpace(const TBDRestriccion& r, const QString& clave) {
    for (const IconoEspecial& i : IconosEspeciales())
        if (activo(r, 6, i.posicion))
            registro_.escribirEntero(CU, clave, QString::fromUtf16(i.clsid), 1);
}

void TRestriccionRegistro::office(const TBDRestriccion* r) {
    // With a record, this runs only when row 7, position 1 is set; with null (unlocking) it always
    // runs. Every existing subkey of each version's two place keys gets Show 0 on lock and 1 on
    // unlock; keys that do not exist are skipped.
    if (r && !activo(*r, 7, 1))
        return;
    for (int version = 8; version <= 10; ++version)
        for (const char16_t* patron : kOffice) {
            const QString clave = QString::fromUtf16(patron).arg(version);
            if (!registro_.existeClave(CU, clave))
                continue;
            for (const QString& sub : registro_.subclaves(CU, clave))
                registro_.escribirEntero(CU, clave + u'\\' + sub, u"Show"_s, r ? 0 : 1);
        }
}

void TRestriccionRegistro::panelControl() {
    // The 9x family gets no "don't load" entries; the remaining files get the text "No".
    if (version_.Familia9x())
        return;
    for (const QString& cpl : ArchivosPanelControl())
        registro_.escribirTexto(CU, kPanelControl, cpl, u"No"_s);
}

void TRestriccionRegistro::politicasActiveDesktop(const TBDRestriccion& r) {
    const Interruptor l[] = {{2, 12, u"NoChangingWallpaper"}, {2, 6, u"NoComponents"},
                             {2, 7, u"NoAddingComponents"},   {2, 8, u"NoClosingComponents"},
                             {2, 9, u"NoEditingComponents"},  {2, 10, u"NoDeletingComponents"},
                             {2, 13, u"NoHTMLWallPaper"}};
    for (const Interruptor& i : l)
        if (activo(r, i.fila, i.posicion))
            registro_.escribirEntero(CU, kActiveDesktop, QString::fromUtf16(i.valor), 1);
}

void TRestriccionRegistro::politicasComdlg32(const TBDRestriccion& r) {
    const Interruptor l[] = {{3, 11, u"NoPlacesBar"}, {3, 12, u"NoBackButton"}, {3, 13, u"NoFileMru"}};
    for (const Interruptor& i : l)
        if (activo(r, i.fila, i.posicion))
            registro_.escribirEntero(CU, kComdlg32, QString::fromUtf16(i.valor), 1);
}

void TRestriccionRegistro::politicasExplorer(const TBDRestriccion& r, const QStringList& carpetas,
                                             const QString& descargas) {
    // escribir writes the default 1; si writes each listed name when its condition holds, so
    // si(true, ...) writes unconditionally.
    const auto escribir = [this](const char16_t* valor, quint32 dato = 1) {
        registro_.escribirEntero(CU, kExplorer, QString::fromUtf16(valor), dato);
    };
    const auto si = [&](bool condicion, std::initializer_list<const char16_t*> valores) {
        if (condicion)
            for (const char16_t* v : valores)
                escribir(v);
    };
    const auto en = [&r](int fila, int posicion) { return activo(r, fila, posicion); };
    escribir(u"ClearRecentDocsOnExit");
    si(en(5, 2), {u"NoFileUrl"});
    si(en(2, 5), {u"NoActiveDesktop"});
    si(en(2, 11), {u"NoActiveDesktopChanges"});
    si(en(3, 1), {u"NoDriveTypeAutoRun"});
    si(en(1, 5), {u"NoTrayContextMenu"});
    si(true, {u"NoClose", u"NoLogoff", u"NoSaveSettings", u"NoAddPrinter", u"NoDeletePrinter"});
    si(en(3, 2), {u"NoFileMenu"});
    si(true, {u"NoViewContextMenu", u"NoChangeStartMenu", u"NoWinKeys"});
    si(en(3, 4), {u"NoNetConnectDisconnect"});
    si(en(3, 16), {u"NoComputersNearMe"});
    // Row 1, position 14 acts as a master switch: when it is set, NoSetActiveDesktop,
    // NoSetTaskbar, NoSetFolders, NoControlPanel and NoWindowsUpdate are all written.
    si(en(1, 14) || en(1, 18), {u"NoSetActiveDesktop"});
    si(en(1, 14) || en(1, 15), {u"NoSetTaskbar"});
    si(en(1, 14) || en(1, 16), {u"NoSetFolders", u"NoControlPanel"});
    si(en(1, 14) || en(1, 17), {u"NoWindowsUpdate"});
    si(en(1, 11), {u"NoFind"});
    si(en(1, 9), {u"NoRecentDocsMenu"});
    si(en(1, 12), {u"NoRun"});
    si(en(1, 10), {u"NoFavoritesMenu"});
    si(en(1, 8), {u"NoSMMyDocs"});
    si(en(1, 7), {u"NoSMMyPictures"});
    si(en(1, 13), {u"NoCommonGroups", u"NoStartMenuMorePrograms", u"NoStartMenuPinnedList",
                   u"NoStartMenuMFUprogramsList", u"NoSMConfigurePrograms", u"NoStartMenuSubFolders"});
    si(en(3, 3), {u"NoFolderOptions"});
    si(en(1, 3) || en(1, 2), {u"HideClock"});
    si(en(3, 17), {u"NoRecentDocsNetHood", u"NoSharedDocuments"});
    for (const Interruptor& b : kBotones)
        if (en(b.fila, b.posicion))
            escribir(b.valor, 2);
    si(en(1, 20), {u"NoStartMenuMyMusic"});
    si(en(5, 11), {u"NoExpandedNewMenu"});
    si(en(3, 5), {u"RestrictCpl"});
    si(true, {u"SpecifyDefaultButtons", u"NoToolbarCustomize", u"NoShellSearchButton", u"NoPrinters",
              u"NoTrayItemsDisplay", u"NoSMBalloonTip"});
    // Drive hiding goes into the same Explorer key, after the other values.
    unidadesOcultas(r, carpetas, descargas);
}

void TRestriccionRegistro::unidadesOcultas(const TBDRestriccion& r, const QStringList& carpetas,
                                           const QString& descargas) {
    // NoViewOnDrive is written only on these versions; nombre[2] == 'V' singles it out from
    // "NoDrives".
    const bool vista = version_.WinME() || version_.Win2000() || version_.WinXP();
    const QChar letraDescargas = unidades_.LetraDe(descargas);
    for (QChar letra = u'A'; letra <= u'Z'; letra = QChar(letra.unicode() + 1)) {
        // The download folder's letter is never hidden, nor is any letter that holds an allowed
        // folder.
        if (!r.UnidadOculta(letra) || letra == letraDescargas)
            continue;
        bool permitida = false;
        for (const QString& c : carpetas)
            permitida = permitida || unidades_.LetraDe(c) == letra;
        if (permitida)
            continue;
        // Here A is bit 0, unlike the hiding mask of TRestriccionOcultar: C gives 1 << 2 = 4.
        const quint32 bit = quint32(1) << (letra.unicode() - u'A');
        for (const char16_t* nombre : {u"NoDrives", u"NoViewOnDrive"}) {
            if (!vista && nombre[2] == u'V')
                continue;
            const QString valor = QString::fromUtf16(nombre);
            // The bit is added to the value already there, a missing value counting as 0. For
            // example, an existing 4 (C) plus D's 8 gives 12.
            const quint32 antes = registro_.leerEntero(CU, kExplorer, valor).value_or(0);
            registro_.escribirEntero(CU, kExplorer, valor, antes + bit);
        }
    }
}

void TRestriccionRegistro::politicasRed(const TBDRestriccion& r) {
    const Interruptor l[] = {{3, 15, u"NoWorkgroupContents"},    {3, 14, u"NoEntireNetwork"},
                             {3, 19, u"NoNetSetupSecurityPage"}, {3, 20, u"NoFileSharingControl"},
                             {3, 21, u"NoNetSetupIDPage"},       {3, 18, u"NoNetSetup"}};
    for (const Interruptor& i : l)
        if (activo(r, i.fila, i.posicion))
            registro_.escribirEntero(CU, kRed, QString::fromUtf16(i.valor), 1);
}

void TRestriccionRegistro::politicasSistema(const TBDRestriccion& r) {
    // Row 0 marks the values written whatever the switches say.
    const Interruptor l[] = {{0, 0, u"DisableRegistryTools"},
                             {0, 0, u"DisableChangePassword"},
                             {3, 7, u"NoDevMgrPage"},
                             {0, 0, u"NoFileSysPage"},
                             {3, 8, u"NoVirtMemPage"},
                             {3, 9, u"NoConfigPage"},
                             {2, 15, u"NoDispSettingsPage"},
                             {2, 16, u"NoDispScrSavPage"},
                             {2, 17, u"NoDispBackgroundPage"},
                             {2, 18, u"NoDispAppearancePage"},
                             {2, 14, u"NoDispCPL"},
                             {0, 0, u"DisableLockWorkstation"}};
    // Row 0 entries are written without consulting activo.
    for (const Interruptor& i : l)
        if (i.fila == 0 || activo(r, i.fila, i.posicion))
            registro_.escribirEntero(CU, kSistema, QString::fromUtf16(i.valor), 1);
}

void TRestriccionRegistro::varios(const TBDRestriccion& r, const QString& descargas) {
    registro_.escribirTexto(CU, u"\\Software\\Microsoft\\Internet Explorer\\"_s, u"Download Directory"_s, descargas);
    // The download folder as Windows-1252 bytes, each followed by a zero byte, then two more zero
    // bytes. "C:" becomes 43 00 3A 00 00 00.
    QByteArray ancho;
    for (char c : aWin1252(descargas))
        ancho.append(c).append('\0');
    ancho.append('\0').append('\0');
    registro_.escribirBinario(CU, u"\\Software\\Microsoft\\MSNMessenger\\"_s, u"FtReceiveFolder"_s, ancho);
    if (activo(r, 2, 4))
        registro_.escribirEntero(CU, kSistema + u"WinOldApp\\"_s, u"Disabled"_s, 1);
    if (activo(r, 3, 6))
        registro_.escribirTexto(CU, u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete\\"_s,
                                u"Use AutoComplete"_s, u"no"_s);
    registro_.escribirEntero(CU, u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Tips\\"_s, u"Show"_s, 0);
    if (activo(r, 5, 1))
        registro_.escribirEntero(CU, kZona3, u"1803"_s, 3);
    // Written on every lock, in the machine hive, whatever the switches or version.
    registro_.escribirEntero(LM, u"\\Config\\0001\\Enum\\ACPI\\*PNP0700\\0\\"_s, u"FloppyFastBoot"_s, 1);
    if (version_.Familia9x()) {
        const QString bios = u"\\System\\CurrentControlSet\\Services\\VxD\\BIOS\\"_s;
        // On the 9x family, a failure to create the BIOS key ends varios here, so the two history
        // keys below are not deleted.
        if (!registro_.crearClave(LM, bios))
            return;
        registro_.escribirBinario(LM, bios, u"Options"_s, QByteArray("0000000000"));
        registro_.escribirEntero(LM, bios, u"CPUPriority"_s, 1);
    }
    // Clears the run history and the file-dialog history keys of the current user.
    registro_.borrarClave(CU, u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU\\"_s);
    registro_.borrarClave(CU, u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\"_s);
}

void TRestriccionRegistro::modoSeguro(bool bloquear) {
    if (version_.Familia9x())
        return;
    // Locking moves SafeBoot to -SafeBoot; unlocking moves it back the same way.
    const QString& origen = bloquear ? kSafeBoot : kSafeBootGuardado;
    const QString& destino = bloquear ? kSafeBootGuardado : kSafeBoot;
    moverClave(LM, origen, destino);
    // Without its copy the key would be lost: deleted only once the copy exists.
    if (registro_.existeClave(LM, destino))
        registro_.borrarClave(LM, origen);
}

void TRestriccionRegistro::moverClave(RaizRegistro raiz, const QString& origen, const QString& destino) {
    // Copies only when the source exists and the destination does not, so a second lock does not
    // overwrite the saved copy. When both exist, nothing is copied, but modoSeguro still deletes
    // the source.
    if (!registro_.existeClave(raiz, origen) || registro_.existeClave(raiz, destino))
        return;
    copiarClave(raiz, origen, destino);
}

// Each value is read as text, then as an integer, then as binary, and the first read that succeeds
// decides how it is written; a value none of the three returns is not copied. Subkeys are copied
// recursively afterwards.
void TRestriccionRegistro::copiarClave(RaizRegistro raiz, const QString& origen, const QString& destino) {
    registro_.crearClave(raiz, destino);
    for (const QString& v : registro_.valores(raiz, origen)) {
        if (auto t = registro_.leerTexto(raiz, origen, v))
            registro_.escribirTexto(raiz, destino, v, *t);
        else if (auto e = registro_.leerEntero(raiz, origen, v))
            registro_.escribirEntero(raiz, destino, v, *e);
        else if (auto b = registro_.leerBinario(raiz, origen, v))
            registro_.escribirBinario(raiz, destino, v, *b);
    }
    const auto con = [](const QString& clave, const QString& sub) {
        // Joins with exactly one separator and a trailing backslash: "\A\" or "\A" with "b" both
        // give "\A\b\".
        return clave.endsWith(u'\\') ? clave + sub + u'\\' : clave + u'\\' + sub + u'\\';
    };
    for (const QString& sub : registro_.subclaves(raiz, origen))
        copiarClave(raiz, con(origen, sub), con(destino, sub));
}

void TRestriccionRegistro::DesbloquearEjecutables() {
    LoteRegistro lote(registro_);
    // Removes both the RestrictRun switch and its numbered list.
    registro_.borrarValor(CU, kExplorer, u"RestrictRun"_s);
    registro_.borrarClave(CU, kRestrictRun);
    lote.terminar();
}

void TRestriccionRegistro::BloquearEjecutables(const QString& programa, const TAppPermitidaList* aplicaciones,
                                               int edad) {
    LoteRegistro lote(registro_);
    // The old list goes first, so no stale numbered entries remain when the new list is shorter.
    registro_.borrarValor(CU, kExplorer, u"RestrictRun"_s);
    registro_.borrarClave(CU, kRestrictRun);
    registro_.escribirEntero(CU, kExplorer, u"RestrictRun"_s, 1);
    // If the key cannot be created, the switch stays at 1 with no list.
    if (!registro_.crearClave(CU, kRestrictRun))
        return;
    // Names are numbered from "1": the program's file name, then three fixed names (2 to 4), then
    // the allowed applications from 5 on. A null list gives only the first four.
    int n = 0;
    const auto anadir = [&](const QString& nombre) {
        registro_.escribirTexto(CU, kRestrictRun, QString::number(++n), nombre);
    };
    anadir(QFileInfo(programa).fileName());
    anadir(u"QVExplorador.exe"_s);
    anadir(u"dozazazezu.exe"_s);
    anadir(u"Setup_QVTerminales.exe"_s);
    for (int i = 0; aplicaciones && i < aplicaciones->Count(); ++i) {
        const TAppPermitida& a = aplicaciones->Item(i);
        if (a.EjecutablePara(edad))
            anadir(a.Aux().Ejecutable.Nombre());
    }
    lote.terminar();
}

void TRestriccionRegistro::BloquearAdminTareas() {
    // The 9x family is left without this value.
    if (version_.Familia9x())
        return;
    registro_.escribirEntero(CU, kSistema, u"DisableTaskMgr"_s, 1);
}

void TRestriccionRegistro::AnunciarCambios() {
    // aviso is an optional callback, called only when it has been set.
    if (aviso)
        aviso();
}

}  // namespace qv
