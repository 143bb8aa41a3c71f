#pragma once
// A cafe moving from Windows: the older installation's database is a Jet
// (Access) file, read with mdbtools' library in the module libqvjet.so
// (ModuloJet.h), beside the client or in the package's folder. Read only:
// Jet files cannot be written here, and the import never writes to the
// older database.
#include "db/BDAnterior.h"

namespace qv {

class BDAnteriorJet : public BDAnterior {
public:
    // Opens the file and checks that it holds the tables necesarias.
    // Raises EBDException.
    BDAnteriorJet(const QString& ruta, const QStringList& necesarias);
    ~BDAnteriorJet() override;
    BDAnteriorJet(const BDAnteriorJet&) = delete;
    BDAnteriorJet& operator=(const BDAnteriorJet&) = delete;

    QList<FilaAnterior> leer(const QString& tabla) override;
    bool rutasWindows() const override { return true; }
    // The user tables of the file.
    QStringList tablas() const;

private:
    // The module's handle of the open file.
    void* mdb_ = nullptr;
    QString ruta_;
};

}  // namespace qv
