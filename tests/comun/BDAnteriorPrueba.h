#pragma once
// An older Linux installation's database made on the spot: the enciphered
// file "Zovarovezi" with the older tables Juegos and Terminal, or whatever
// statements a test gives.
#include "base/Utilidades.h"
#include "db/BDAnterior.h"
#include "db/Motor.h"
#include "db/UBaseDatos.h"

#include <QStringList>

namespace qv::prueba {

inline const QString kCrearJuegos = QStringLiteral(
    "create table Juegos (ID integer, Juego text, Explicacion text, RutaIcono text, Ruta text, Cerrar integer, "
    "NombreVentana text, Visible integer)");
inline const QString kCrearTerminal = QStringLiteral(
    "create table Terminal (Codigo integer, Clave text, ejecutar_inicio_win integer, EscritorioVisible integer, "
    "SkinNombre text, IconoDescargas integer, IconoSonido integer, PuertoComunicacion integer, MensajeUnMinuto "
    "integer, SalvapantallasTipo integer, SalvapantallasTiempoEspera integer, SalvapantallasArchivo text, "
    "PaginaWebDefecto text, DirDownloadIE text, Bloquear integer, CerrarProgramasAbiertos integer, "
    "MonederoActivado integer, MonederoPuerto integer, MonederoAccion integer, MonederoTiempoEspera integer)");

inline void CrearBDAnterior(const QString& carpeta, const QStringList& sentencias) {
    sqlite3* c = AbrirConClave(UnirRuta(carpeta, BDAnterior::nombreArchivo()), BDAnterior::password(), true);
    try {
        for (const QString& s : sentencias)
            EjecutarSQL(c, s);
    } catch (...) {
        sqlite3_close(c);
        throw;
    }
    sqlite3_close(c);
}

}  // namespace qv::prueba
