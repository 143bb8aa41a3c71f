/*
 * Describes every restriction switch in kInfo and stores the switches in table Restriccion, one
 * row per group in kFilas. A switch row's Valor is a string of '0' and '1' whose character at
 * posicion-1 is that switch, while row kFilaUnidades holds the letters of the hidden drives.
 * Cargar decodes the rows into valores_ and unidades_, the Asignar methods change them in memory
 * only, and GuardarRestricciones encodes them again with TextoFila, so changes reach the table
 * only when it is called.
 */
#include "db/UBDRestriccion.h"

#include "db/Consulta.h"
#include "db/UBaseDatos.h"
#include "platform/Archivos.h"
#include "platform/Pantalla.h"
#include "platform/Reloj.h"
#include "platform/Sistema.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// InfoRestriccion indexes this by int(TRestriccion), so the entries must stay in the enum's order.
// Each gives the row (fila), the 1-based position within that row's Valor, a name and the label.
// The positions of a row run from 1 up to that row's length in kFilas with no gaps, e.g. row 3 has
// positions 1 to 21 and length 21; a position must never exceed its row's length.
const TInfoRestriccion kInfo[kNumRestricciones] = {
    {1, 1, u"chkBTOcultar", u"Ocultar \"Barra de tareas\""},
    {1, 2, u"chkBTOcultarSysTray", u"Ocultar \"Área de notificación\" (Reloj e Iconos)"},
    {1, 3, u"chkBTOcultarReloj", u"Ocultar reloj"},
    {1, 4, u"chkBTOcultarToolBar", u"Ocultar \"Inicio rápido\" (Barra de iconos)"},
    {1, 5, u"chkBTOcultarContextual", u"Desactivar click derecho (menú contextual)"},
    {1, 6, u"chkBTOcultarMenuInicio", u"Ocultar \"Menú inicio\""},
    {1, 7, u"chkBTOcultarMIMisImagenes", u"Ocultar carpeta \"Mis imágenes\""},
    {1, 8, u"chkBTOcultarMIMisDocumentos", u"Ocultar carpeta \"Mis documentos\""},
    {1, 9, u"chkBTOcultarMIDocsRecientes", u"Ocultar carpeta \"Documentos recientes\""},
    {1, 10, u"chkBTOcultarMIFavoritos", u"Ocultar carpeta \"Favoritos\""},
    {1, 11, u"chkBTOcultarMIBuscar", u"Ocultar opción \"Buscar\""},
    {1, 12, u"chkBTOcultarMIEjecutar", u"Ocultar opción \"Ejecutar"},
    {1, 13, u"chkBTOcultarMIProgramas", u"Ocultar contenido de \"Programas\""},
    {1, 14, u"chkBTOcultarMIConfiguracion", u"Ocultar menú \"Configuración\""},
    {1, 15, u"chkBTOcultarConfigBarraTareas", u"Ocultar \"Barra de tareas y menú inicio\""},
    {1, 16, u"chkBTOcultarConfigPanelControl", u"Ocultar \"Panel de control\""},
    {1, 17, u"chkBTOcultarConfigWindowsUpdate", u"Ocultar \"Windows update\""},
    {1, 18, u"chkBTOcultarConfigActiveDesktop", u"Ocultar \"Active desktop\""},
    {1, 19, u"chkBTOcultarConfigOpcionesCarpeta", u"Ocultar \"Opciones de carpeta\""},
    {1, 20, u"chkBTOcultarMIMiMusica", u"Ocultar carpeta \"Mi música\""},
    {2, 1, u"chkEscContextual", u"Desactivar click derecho (menú contextual)"},
    {2, 2, u"chkEscOcultarIconos", u"Ocultar todos los iconos"},
    {2, 3, u"chkEscNoGuardar", u"No guardar la configuración al salir"},
    {2, 4, u"chkEscDesactivarMSDOS", u"Desactivar el uso de programas MS-DOS"},
    {2, 5, u"chkEscAD", u"Desactivar \"Active desktop\""},
    {2, 6, u"chkEscADComponentes", u"Desactivar componentes"},
    {2, 7, u"chkEscADAgregar", u"Desactivar agregar elementos"},
    {2, 8, u"chkEscADCerrar", u"Desactivar cerrar elementos"},
    {2, 9, u"chkEscADEditar", u"Desactivar editar elementos"},
    {2, 10, u"chkEscADEliminar", u"Desactivar eliminar elementos"},
    {2, 11, u"chkEscADCambios", u"Desactivar cambios en los elementos"},
    {2, 12, u"chkEscADFondo", u"Desactivar cambiar fondo de pantalla"},
    {2, 13, u"chkEscADHTML", u"Desactivar cambiar fondo de pantalla en HTML"},
    {2, 14, u"chkEscPP", u"Desactivar \"Propiedades de pantalla\""},
    {2, 15, u"chkEscPPConfiguracion", u"Ocultar pestaña \"Configuración\""},
    {2, 16, u"chkEscPPProtector", u"Ocultar pestaña \"Protector de pantalla\""},
    {2, 17, u"chkEscPPFondo", u"Ocultar pestaña \"Fondo\""},
    {2, 18, u"chkEscPPApariencia", u"Ocultar pestaña \"Apariencia\""},
    {3, 1, u"chkExpAutoEjecucionCDs", u"Deshabilitar \"Auto-ejecución de CDs\""},
    {3, 2, u"chkExpOcultarArchivo", u"Ocultar menú \"Archivo\""},
    {3, 3, u"chkExpOcultarOpciones", u"Ocultar menú \"Opciones de carpeta\""},
    {3, 4, u"chkExpOcultarConectar", u"Ocultar menús \"Conectar y desconectar unidad de red\""},
    {3, 5, u"chkExpOcultarPanelControl", u"Ocultar todas las aplicaciones del \"Panel de control\""},
    {3, 6, u"chkExpAutocompletar", u"Desactivar autocompletar"},
    {3, 7, u"chkExpPPAdministrador", u"Ocultar \"Administrador de dispositivos\""},
    {3, 8, u"chkExpPPMemoriaVirtual", u"Ocultar \"Memoria virtual\""},
    {3, 9, u"chkExpPPPerfiles", u"Ocultar \"Perfiles de hardware\""},
    {3, 10, u"chkExpPPSistemaArchivos", u"Ocultar \"Sistema de archivos\""},
    {3, 11, u"chkExpDlgAccesosDirectos", u"Ocultar iconos de accesos directos"},
    {3, 12, u"chkExpDlgBotonAtras", u"Ocultar botón \"Atrás\""},
    {3, 13, u"chkExpDlgArchivosRecientes", u"Ocultar \"Archivos recientes\""},
    {3, 14, u"chkExpOcultarTodaRed", u"Ocultar icono \"Toda la red\""},
    {3, 15, u"chkExpOcultarGruposTrabajo", u"Ocultar grupos de trabajo en red"},
    {3, 16, u"chkExpEquipos", u"Ocultar equipos en red"},
    {3, 17, u"chkExpCarpetasCompartidas", u"Ocultar carpetas compartidas"},
    {3, 18, u"chkExpConfigRedDesactivar", u"Desactivar configuración de red"},
    {3, 19, u"chkExpConfigRedControlAcceso", u"Ocultar solapa \"Control de acceso\""},
    {3, 20, u"chkExpConfigRedCompartir", u"Ocultar botón \"Compartir archivos...\""},
    {3, 21, u"chkExpConfigRedIdentificacion", u"Ocultar solapa \"Identificación\""},
    {5, 1, u"chkIEDownload", u"Desactivar descargas (download) de ficheros"},
    {5, 2, u"chkIEArchivosLocales", u"Prohibir el acceso a archivos locales"},
    {5, 3, u"chkIENuevaPantalla", u"Prohibir abrir ficheros en nueva pantalla"},
    {5, 4, u"chkIEContextual", u"Desactivar click derecho (menú contextual)"},
    {5, 5, u"chkIEOcultarFavoritos", u"Ocultar favoritos"},
    {5, 6, u"chkIEBotonIr", u"Ocultar botón \"Ir\""},
    {5, 7, u"chkIEPantallaCompleta", u"Desactivar pantalla completa"},
    {5, 8, u"chkIEVerCodigoFuente", u"Desactivar \"Ver código fuente\""},
    {5, 9, u"chkIEMenuAbrir", u"Desactivar \"Abrir\" del menú \"Archivo\""},
    {5, 10, u"chkIEMenuNuevaVentana", u"Desactivar \"Nueva ventana\" del menú \"Archivo\""},
    {5, 11, u"chkIEMenuNuevo", u"Desactivar \"Nuevo\" del menú \"Archivo\""},
    {5, 12, u"chkIEMenuGuardarComo", u"Desactivar \"Guardar como...\" del menú \"Archivo\""},
    {5, 13, u"chkIEOpcionesInternet", u"Desactivar menú \"Opciones de Internet\""},
    {5, 14, u"chkIEAutocompletadoContrasenyas", u"Desactivar autocompletado de contraseñas"},
    {5, 15, u"chkIEAutocompletadoFormularios", u"Desactivar autocompletado de formularios"},
    {5, 16, u"chkIEBHActualizar", u"\"Actualizar\""},
    {5, 17, u"chkIEBHAdelante", u"\"Adelante\""},
    {5, 18, u"chkIEBHAtras", u"\"Atrás\""},
    {5, 19, u"chkIEBHBusqueda", u"\"Búsqueda\""},
    {5, 20, u"chkIEBHCarpetas", u"\"Carpetas\""},
    {5, 21, u"chkIEBHCodificacion", u"\"Codificación\""},
    {5, 22, u"chkIEBHConversar", u"\"Conversar\""},
    {5, 23, u"chkIEBHCopiar", u"\"Copiar\""},
    {5, 24, u"chkIEBHCorreo", u"\"Correo\""},
    {5, 25, u"chkIEBHCortar", u"\"Cortar\""},
    {5, 26, u"chkIEBHDetener", u"\"Detener\""},
    {5, 27, u"chkIEBHEditar", u"\"Editar\""},
    {5, 28, u"chkIEBHFavoritos", u"\"Favoritos\""},
    {5, 29, u"chkIEBHHerramientas", u"\"Herramientas\""},
    {5, 30, u"chkIEBHHistorial", u"\"Historial\""},
    {5, 31, u"chkIEBHImprimir", u"\"Imprimir\""},
    {5, 32, u"chkIEBHInicio", u"\"Inicio\""},
    {5, 33, u"chkIEBHMultimedia", u"\"Multimedia\""},
    {5, 34, u"chkIEBHPantallaCompleta", u"\"Pantalla completa\""},
    {5, 35, u"chkIEBHPegar", u"\"Pegar\""},
    {5, 36, u"chkIEBHTamanyo", u"\"Tamaño\""},
    {5, 37, u"chkIEBHVistaPrevia", u"\"Vista previa\""},
    {6, 1, u"chkIcoAccesoTelf", u"Ocultar icono \"Acceso telefónico a redes\""},
    {6, 2, u"chkIcoArchivosTemp", u"Ocultar icono \"Archivos temporales de Internet\""},
    {6, 3, u"chkIcoCarpetaSuscripciones", u"Ocultar icono \"Carpeta de suscripciones\""},
    {6, 4, u"chkIcoCarpetas", u"Ocultar icono \"Carpetas web\""},
    {6, 5, u"chkIcoConexiones", u"Ocultar icono \"Conexiones de red\""},
    {6, 6, u"chkIcoEntorno", u"Ocultar icono \"Entorno de red\""},
    {6, 7, u"chkIcoEscaneres", u"Ocultar icono \"Escáneres y cámaras\""},
    {6, 8, u"chkIcoFavoritos", u"Ocultar icono \"Favoritos\""},
    {6, 9, u"chkIcoFuentes", u"Ocultar icono \"Fuentes\""},
    {6, 10, u"chkIcoAdministrativas", u"Ocultar icono \"Herramientas administrativas\""},
    {6, 11, u"chkIcoHistorial", u"Ocultar icono \"Historial\""},
    {6, 12, u"chkIcoImpresoras", u"Ocultar icono \"Impresoras\""},
    {6, 13, u"chkIcoIE", u"Ocultar icono \"Internet explorer\""},
    {6, 14, u"chkIcoMenuInicio", u"Ocultar icono \"Menú de inicio\""},
    {6, 15, u"chkIcoOutlook", u"Ocultar icono \"Microsoft Outlook\""},
    {6, 16, u"chkIcoNetwork", u"Ocultar icono \"Microsoft Network\""},
    {6, 17, u"chkIcoMiMaletin", u"Ocultar icono \"Mi maletín\""},
    {6, 18, u"chkIcoMiPC", u"Ocultar icono \"Mi PC\""},
    {6, 19, u"chkIcoMisDocumentos", u"Ocultar icono \"Mis documentos\""},
    {6, 20, u"chkIcoOrdenadoresRed", u"Ocultar icono \"Ordenadores en red\""},
    {6, 21, u"chkIcoPanelControl", u"Ocultar icono \"Panel de control\""},
    {6, 22, u"chkIcoPapelera", u"Ocultar icono \"Papelera de reciclaje\""},
    {6, 23, u"chkIcoProgramas", u"Ocultar icono \"Programas\""},
    {6, 24, u"chkIcoTareas", u"Ocultar icono \"Tareas programas\""},
    {7, 1, u"chkMSIconos", u"Ocultar iconos de los cuadros de diálogo (Sólo MSOffice 2000/XP)"},
};

// Title and Valor length of a table row, in ID order: kFilas[id - 1] describes row id.
struct TFilaRestriccion {
    const char16_t* titulo;
    // Expected Valor length; Cargar skips any row whose Valor has another length. The drives row's
    // 26 gives one character per letter A to Z.
    int longitud;
};
const TFilaRestriccion kFilas[TBDRestriccion::kNumFilas] = {
    {u"Barra de tareas", 20},   {u"Escritorio", 18},        {u"Explorador", 21},      {u"Unidades de disco", 26},
    {u"Internet explorer", 37}, {u"Iconos especiales", 24}, {u"Microsoft Office", 1},
};

}  // namespace

// There is no range check: r must be a TRestriccion value below kNumRestricciones.
const TInfoRestriccion& InfoRestriccion(TRestriccion r) { return kInfo[int(r)]; }

// IDs outside 1..kNumFilas give an empty title, just as LongitudFila gives 0 for them.
QString TBDRestriccion::TituloFila(int id) {
    return id >= 1 && id <= kNumFilas ? QString::fromUtf16(kFilas[id - 1].titulo) : QString();
}

int TBDRestriccion::LongitudFila(int id) { return id >= 1 && id <= kNumFilas ? kFilas[id - 1].longitud : 0; }

TBDRestriccion::TBDRestriccion() : TBDAcceso(nullptr, u"Restriccion"_s) {}
TBDRestriccion::TBDRestriccion(TBaseDatos& bd) : TBDAcceso(&bd, u"Restriccion"_s) {}

// Bit i+1 stands for the i-th letter, so A is bit 1 and bit 0 is never set; with A and C hidden
// the mask is 2 | 8 = 10. The highest bit used is 26, which fits in 32 bits.
quint32 TBDRestriccion::MascaraUnidades() const {
    quint32 m = 0;
    for (int i = 0; i < 26; ++i)
        if (unidades_[size_t(i)])
            m |= quint32(1) << (i + 1);
    return m;
}

bool TBDRestriccion::UnidadOculta(QChar letra) const {
    // Only uppercase letters match: 'c' gives 34 and '@' gives -1, both out of range, so they read
    // as not hidden.
    const int i = letra.unicode() - u'A';
    return i >= 0 && i < 26 && unidades_[size_t(i)];
}

void TBDRestriccion::SetUnidadOculta(QChar letra, bool oculta) {
    // A letter outside A to Z is ignored without error.
    const int i = letra.unicode() - u'A';
    if (i >= 0 && i < 26)
        unidades_[size_t(i)] = oculta;
}

// Letters come out in alphabetical order whatever order they were set in, e.g. "CD".
QString TBDRestriccion::UnidadesOcultas() const {
    QString r;
    for (int i = 0; i < 26; ++i)
        if (unidades_[size_t(i)])
            r += QChar(u'A' + i);
    return r;
}

QString TBDRestriccion::TextoFila(int id) const {
    // The hidden letters come first and '0' fills the rest up to the row's length, e.g. C and D
    // give "CD" followed by 24 zeros; Cargar reads the letters back and passes over the zeros. The
    // length stays exactly 26, since there are at most 26 letters.
    if (id == kFilaUnidades)
        return UnidadesOcultas().leftJustified(LongitudFila(id), u'0');
    // An ID outside 1..kNumFilas gives length 0 and so an empty string.
    QString r(LongitudFila(id), u'0');
    // For example, row 1 with only chkBTOcultarReloj (position 3) on gives "00100000000000000000".
    for (int i = 0; i < kNumRestricciones; ++i)
        if (kInfo[i].fila == id && valores_[size_t(i)])
            r[kInfo[i].posicion - 1] = u'1';
    return r;
}

// Rows overlay the current state rather than replace it: nothing is cleared first, so a group
// without a valid row keeps its values, and rows sharing an ID are applied in turn.
void TBDRestriccion::Cargar() {
    TConsulta q(bd(), u"select ID, Descripcion, Valor from Restriccion"_s);
    while (q.Siguiente()) {
        const int id = int(q.Entero(u"ID"_s));
        const QString valor = q.Texto(u"Valor"_s);
        if (id < 1 || id > kNumFilas || valor.size() != LongitudFila(id))
            continue;  // a row of the wrong length keeps the switches it had
        if (id == kFilaUnidades) {
            // Adds to the set; "0" and any other character add nothing.
            for (QChar c : valor)
                if (c >= u'A' && c <= u'Z')
                    unidades_[size_t(c.unicode() - u'A')] = true;
            continue;
        }
        // Every switch of the row is rewritten: '1' turns it on and any other character turns it
        // off.
        for (int i = 0; i < kNumRestricciones; ++i)
            if (kInfo[i].fila == id)
                valores_[size_t(i)] = valor[kInfo[i].posicion - 1] == u'1';
    }
}

// All the updates run under one TTransaccion and are confirmed together after the last row, so an
// update that throws stops before Confirmar.
void TBDRestriccion::GuardarRestricciones() {
    TTransaccion t(bd());
    // Each row from 1 to kNumFilas, the drives row included, is written from the values now in
    // memory.
    for (int id = 1; id <= kNumFilas; ++id) {
        // A missing row is skipped: the update simply matches nothing.
        TConsulta(bd(), u"update Restriccion set Valor = :Valor where ID = :ID"_s)
            .Parametro(u"Valor"_s, TextoFila(id))
            .Parametro(u"ID"_s, id)
            .Ejecutar();
    }
    t.Confirmar();
}

// Changes memory only; the table follows at the next GuardarRestricciones. The drives are set too,
// so true hides every letter from A to Z.
void TBDRestriccion::AsignarTodas(bool activo) {
    valores_.fill(activo);
    unidades_.fill(activo);
}

// Starts with every switch off, so anything not turned on below ends up off; the drives are not
// cleared here but are all set on at the end.
void TBDRestriccion::AsignarPorDefecto(bool familia95) {
    using R = TRestriccion;
    valores_.fill(false);
    for (R r : {R::chkBTOcultarSysTray,
                R::chkBTOcultarReloj,
                R::chkBTOcultarToolBar,
                R::chkBTOcultarContextual,
                R::chkBTOcultarMenuInicio,
                R::chkEscContextual,
                R::chkEscNoGuardar,
                R::chkEscDesactivarMSDOS,
                R::chkEscAD,
                R::chkEscPP,
                R::chkExpAutoEjecucionCDs,
                R::chkExpOcultarOpciones,
                R::chkExpOcultarConectar,
                R::chkExpOcultarPanelControl,
                R::chkExpOcultarTodaRed,
                R::chkExpAutocompletar,
                R::chkExpPPAdministrador,
                R::chkExpPPMemoriaVirtual,
                R::chkExpPPPerfiles,
                R::chkExpPPSistemaArchivos,
                R::chkExpDlgAccesosDirectos,
                R::chkExpDlgBotonAtras,
                R::chkExpDlgArchivosRecientes,
                R::chkExpConfigRedDesactivar,
                R::chkIEOpcionesInternet,
                R::chkIEArchivosLocales,
                R::chkIEContextual,
                R::chkIEOcultarFavoritos,
                R::chkIEBotonIr,
                R::chkIEPantallaCompleta,
                R::chkIEVerCodigoFuente,
                R::chkIEAutocompletadoContrasenyas,
                R::chkIEAutocompletadoFormularios,
                R::chkIEBHBusqueda,
                R::chkIEBHCarpetas,
                R::chkIEBHCodificacion,
                R::chkIEBHConversar,
                R::chkIEBHCopiar,
                R::chkIEBHCorreo,
                R::chkIEBHCortar,
                R::chkIEBHEditar,
                R::chkIEBHFavoritos,
                R::chkIEBHHerramientas,
                R::chkIEBHHistorial,
                R::chkIEBHImprimir,
                R::chkIEBHMultimedia,
                R::chkIEBHPantallaCompleta,
                R::chkIEBHPegar,
                R::chkIEBHTamanyo,
                R::chkIEBHVistaPrevia,
                R::chkMSIconos})
        SetValor(r, true);
    // Row 6 is turned on through kInfo itself rather than entry by entry, so an entry added to row
    // 6 is on by default as well.
    for (int i = 0; i < kNumRestricciones; ++i)
        if (kInfo[i].fila == 6)  // every special icon
            valores_[size_t(i)] = true;
    // These three follow familia95 and are not in the list above, so the result does not depend on
    // the order of the two loops.
    for (R r : {R::chkExpOcultarGruposTrabajo, R::chkExpEquipos, R::chkExpCarpetasCompartidas})
        SetValor(r, familia95);
    // By default every drive letter from A to Z is hidden.
    unidades_.fill(true);
}

}  // namespace qv
