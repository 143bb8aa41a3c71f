#pragma once
// The advertising banner sent by the server: the single row of Publicidad.
#include "db/UBDAcceso.h"

#include <QString>

namespace qv {

class TBDPublicidad : public TBDAcceso {
public:
    explicit TBDPublicidad(TBaseDatos& bd);
    void Cargar() override;
    void AsignarCampos(TFila& fila) override;

    quint8 ID = 0;
    QString Texto;
    qint32 Color = 0;
    qint32 Velocidad = 0;
    qint32 Estado = 0;
    qint32 TipoLetra = 0;
};

}  // namespace qv
