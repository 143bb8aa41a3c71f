#pragma once
// An older installation of this client on Linux: its database is the same
// enciphered engine as today's, keyed with the older password, and holds
// the older tables instead of today's.
#include "db/BDAnterior.h"

namespace qv {

class BDAnteriorCifrada : public BDAnterior {
public:
    // Compacts and opens the file as the main database is opened, requiring
    // tablas instead of today's schema. Raises EBDException.
    BDAnteriorCifrada(const QString& ruta, const QStringList& tablas);
    QList<FilaAnterior> leer(const QString& tabla) override;
    bool rutasWindows() const override { return false; }

private:
    TBaseDatos bd_;
};

}  // namespace qv
