/*
 * Loads and saves the banner's single row of Publicidad through the public fields: Cargar fills
 * them from the first row returned and AsignarCampos copies them back under the same column names.
 */
#include "db/UBDPublicidad.h"

#include "db/Consulta.h"
#include "db/UBaseDatos.h"

using namespace Qt::StringLiterals;

namespace qv {

TBDPublicidad::TBDPublicidad(TBaseDatos& bd) : TBDAcceso(&bd, u"Publicidad"_s) {}

void TBDPublicidad::Cargar() {
    TConsulta q(bd(), u" select ID, Texto, Color, Velocidad, Estado, TipoLetra from Publicidad"_s);
    // An empty table leaves every field at its previous value.
    if (!q.Siguiente())
        return;
    ID = quint8(q.Entero(u"ID"_s));
    Texto = q.Texto(u"Texto"_s);
    Color = qint32(q.Entero(u"Color"_s));
    Velocidad = qint32(q.Entero(u"Velocidad"_s));
    Estado = qint32(q.Entero(u"Estado"_s));
    TipoLetra = qint32(q.Entero(u"TipoLetra"_s));
}

void TBDPublicidad::AsignarCampos(TFila& f) {
    f.Asignar(u"ID"_s, ID);
    f.Asignar(u"Texto"_s, Texto);
    f.Asignar(u"Color"_s, Color);
    f.Asignar(u"Velocidad"_s, Velocidad);
    f.Asignar(u"Estado"_s, Estado);
    f.Asignar(u"TipoLetra"_s, TipoLetra);
}

}  // namespace qv
