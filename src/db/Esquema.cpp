/*
 * Builds the CREATE TABLE statements that make up an empty database. The Aplicacion statement is
 * assembled separately so that the three shortcut columns can be left out. TablasEsquema derives
 * the table names from the full list of statements, so a table added to that list is also reported
 * as an expected table.
 */
#include "db/Esquema.h"

using namespace Qt::StringLiterals;

namespace qv {

QStringList SentenciasEsquema(bool conAccesosDirectos) {
    QString aplicacion =
        u"create table Aplicacion (ID integer primary key, Nombre text, Descrip text, ImagenRuta text"_s;
    // The columns go before the closing parenthesis added on the next line, so they stay inside
    // the column list.
    if (conAccesosDirectos)
        aplicacion += u", AccesoDirectoIdx integer, AccesoDirectoMostrar integer, AccesoDirectoTexto text"_s;
    aplicacion += u")"_s;
    // Every statement is a bare "create table" with no "if not exists", so running one against a
    // database that already has that table fails.
    return {
        u"create table Configuracion (ID integer primary key, Codigo integer, Password text, AutoArrancar integer, "
        "FormatoSeleccion integer, SkinRuta text, SkinMostrarDescargas integer, SkinMostrarSonido integer, "
        "PuertoComunicacion integer, AvisoSonoroFichero text, AvisoSonoroMostrar integer, AvisoSonoroTiempo integer, "
        "AvisoVisualMostrar integer, AvisoVisualTiempo integer, PublicidadTipo integer, PublicidadTiempo integer, "
        "PublicidadRuta text, WebInicio text, DirectorioDescargas text, EsNecesarioConfigurar integer, "
        "BloqueoExes integer, CerrarExes integer, MonederoUsar integer, MonederoPuertoCOM integer, "
        "MonederoBloquearRaton integer, MonederoAccion integer, MonederoTiempo integer, Ordenacion integer)"_s,
        aplicacion,
        u"create table AplicacionAux (ID integer primary key, IDAplicacion integer, NombreVentana text, "
        "RutaExe text, TipoCierre integer, Visible integer, Edad integer, Tipo integer, Params text)"_s,
        u"create table EstadoConexion (IDCliente integer, NombreCliente text, Edad integer, Estado integer, "
        "HoraInicio text, HoraFin text, ProgramaActual text, TiempoMaximo integer, TiempoUsado integer, "
        "IDTarifa integer, TipoAsignacion integer)"_s,
        u"create table Log (ID integer primary key, FechaHora text, Tipo integer, Notas text)"_s,
        u"create table Restriccion (ID integer primary key, Descripcion text, Valor text)"_s,
        u"create table Publicidad (ID integer primary key, Texto text, Color integer, Velocidad integer, "
        "Estado integer, TipoLetra integer)"_s,
        u"create table Version (ID integer primary key, Version text, FechaLiberacion text, "
        "FechaActualizacion text, Novedades text)"_s,
    };
}

QStringList TablasEsquema() {
    QStringList r;
    // The default argument gives the full catalogue; the optional columns change no table name.
    for (const QString& s : SentenciasEsquema())
        r << s.section(u' ', 2, 2);  // "create table <name> (..."
    return r;
}

}  // namespace qv
