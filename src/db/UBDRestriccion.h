#pragma once
// The administrator's lockdown switches: 121 check boxes on six pages and the
// set of hidden drives, stored as seven strings of "0" and "1".
#include "db/UBDAcceso.h"

#include <QString>
#include <array>

namespace qv {

// One per check box of the restriction pages, in stored order.
enum class TRestriccion : int {
    chkBTOcultar,
    chkBTOcultarSysTray,
    chkBTOcultarReloj,
    chkBTOcultarToolBar,
    chkBTOcultarContextual,
    chkBTOcultarMenuInicio,
    chkBTOcultarMIMisImagenes,
    chkBTOcultarMIMisDocumentos,
    chkBTOcultarMIDocsRecientes,
    chkBTOcultarMIFavoritos,
    chkBTOcultarMIBuscar,
    chkBTOcultarMIEjecutar,
    chkBTOcultarMIProgramas,
    chkBTOcultarMIConfiguracion,
    chkBTOcultarConfigBarraTareas,
    chkBTOcultarConfigPanelControl,
    chkBTOcultarConfigWindowsUpdate,
    chkBTOcultarConfigActiveDesktop,
    chkBTOcultarConfigOpcionesCarpeta,
    chkBTOcultarMIMiMusica,
    chkEscContextual,
    chkEscOcultarIconos,
    chkEscNoGuardar,
    chkEscDesactivarMSDOS,
    chkEscAD,
    chkEscADComponentes,
    chkEscADAgregar,
    chkEscADCerrar,
    chkEscADEditar,
    chkEscADEliminar,
    chkEscADCambios,
    chkEscADFondo,
    chkEscADHTML,
    chkEscPP,
    chkEscPPConfiguracion,
    chkEscPPProtector,
    chkEscPPFondo,
    chkEscPPApariencia,
    chkExpAutoEjecucionCDs,
    chkExpOcultarArchivo,
    chkExpOcultarOpciones,
    chkExpOcultarConectar,
    chkExpOcultarPanelControl,
    chkExpAutocompletar,
    chkExpPPAdministrador,
    chkExpPPMemoriaVirtual,
    chkExpPPPerfiles,
    chkExpPPSistemaArchivos,
    chkExpDlgAccesosDirectos,
    chkExpDlgBotonAtras,
    chkExpDlgArchivosRecientes,
    chkExpOcultarTodaRed,
    chkExpOcultarGruposTrabajo,
    chkExpEquipos,
    chkExpCarpetasCompartidas,
    chkExpConfigRedDesactivar,
    chkExpConfigRedControlAcceso,
    chkExpConfigRedCompartir,
    chkExpConfigRedIdentificacion,
    chkIEDownload,
    chkIEArchivosLocales,
    chkIENuevaPantalla,
    chkIEContextual,
    chkIEOcultarFavoritos,
    chkIEBotonIr,
    chkIEPantallaCompleta,
    chkIEVerCodigoFuente,
    chkIEMenuAbrir,
    chkIEMenuNuevaVentana,
    chkIEMenuNuevo,
    chkIEMenuGuardarComo,
    chkIEOpcionesInternet,
    chkIEAutocompletadoContrasenyas,
    chkIEAutocompletadoFormularios,
    chkIEBHActualizar,
    chkIEBHAdelante,
    chkIEBHAtras,
    chkIEBHBusqueda,
    chkIEBHCarpetas,
    chkIEBHCodificacion,
    chkIEBHConversar,
    chkIEBHCopiar,
    chkIEBHCorreo,
    chkIEBHCortar,
    chkIEBHDetener,
    chkIEBHEditar,
    chkIEBHFavoritos,
    chkIEBHHerramientas,
    chkIEBHHistorial,
    chkIEBHImprimir,
    chkIEBHInicio,
    chkIEBHMultimedia,
    chkIEBHPantallaCompleta,
    chkIEBHPegar,
    chkIEBHTamanyo,
    chkIEBHVistaPrevia,
    chkIcoAccesoTelf,
    chkIcoArchivosTemp,
    chkIcoCarpetaSuscripciones,
    chkIcoCarpetas,
    chkIcoConexiones,
    chkIcoEntorno,
    chkIcoEscaneres,
    chkIcoFavoritos,
    chkIcoFuentes,
    chkIcoAdministrativas,
    chkIcoHistorial,
    chkIcoImpresoras,
    chkIcoIE,
    chkIcoMenuInicio,
    chkIcoOutlook,
    chkIcoNetwork,
    chkIcoMiMaletin,
    chkIcoMiPC,
    chkIcoMisDocumentos,
    chkIcoOrdenadoresRed,
    chkIcoPanelControl,
    chkIcoPapelera,
    chkIcoProgramas,
    chkIcoTareas,
    chkMSIconos
};
inline constexpr int kNumRestricciones = 121;

struct TInfoRestriccion {
    int fila;                 // ID of the Restriccion row that stores it
    int posicion;             // 1-based character of that row's Valor
    const char16_t* casilla;  // check box name
    const char16_t* titulo;   // check box caption
};
const TInfoRestriccion& InfoRestriccion(TRestriccion r);

class TBDRestriccion : public TBDAcceso {
public:
    static constexpr int kNumFilas = 7;
    static constexpr int kFilaUnidades = 4;
    // Page caption of a row (also the row's Descripcion in a new database)
    // and the fixed length of its Valor.
    static QString TituloFila(int id);
    static int LongitudFila(int id);

    // Without a database: the switches in memory only.
    TBDRestriccion();
    explicit TBDRestriccion(TBaseDatos& bd);

    void Cargar() override;
    // Rows are written by GuardarRestricciones, not through a single row.
    void AsignarCampos(TFila&) override {}
    void GuardarRestricciones();
    // The generic single-row saves would write nothing here (this table has
    // seven rows and no single-row fields): saving the record through them
    // must not silently drop the switches.
    void Guardar() { GuardarRestricciones(); }
    void Modificar() { GuardarRestricciones(); }

    bool Valor(TRestriccion r) const { return valores_[size_t(r)]; }
    void SetValor(TRestriccion r, bool activo) { valores_[size_t(r)] = activo; }
    // Letters 'A' to 'Z'; anything else is never hidden.
    bool UnidadOculta(QChar letra) const;
    void SetUnidadOculta(QChar letra, bool oculta);
    // The hidden letters in alphabetical order.
    QString UnidadesOcultas() const;
    // The drive mask of the lockdown: bit n is the letter of code 64 + n,
    // so "A" is bit 1.
    quint32 MascaraUnidades() const;

    // Valor of a row as it is stored.
    QString TextoFila(int id) const;
    // "Marcar todas" / "Desmarcar todas": every switch and every drive.
    void AsignarTodas(bool activo);
    // The recommended profile: locked down, yet a customer can browse, print
    // and save downloads. Three network switches are on only for the 95
    // family, where they have an effect.
    void AsignarPorDefecto(bool familia95);

private:
    std::array<bool, kNumRestricciones> valores_{};
    std::array<bool, 26> unidades_{};
};

}  // namespace qv
