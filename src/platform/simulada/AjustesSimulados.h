#pragma once
// The simulated desktop settings and inhibitor: nothing reaches dconf,
// xfconf or logind. The inhibitor's changes go to the journal. The settings
// are the user's, not the machine's, and many change at each lock: they are
// not journaled but kept in a small file beside the journal (one line per
// value, "almacen esquema clave" TAB value, escaped as the journal is), so
// a program started again (after a simulated crash) finds what the last
// one left, as it would in the real store.
#include "platform/Ajustes.h"
#include "platform/Inhibicion.h"

#include <QMap>
#include <QSet>

namespace qv {

class Diario;

class InhibicionSimulada : public Inhibicion {
public:
    explicit InhibicionSimulada(Diario& d) : diario_(d) {}
    bool inhibir(const QStringList& tipos, const QString& motivo) override;
    void liberar() override;
    // The kinds held now; empty when none.
    const QStringList& tipos() const { return tipos_; }

private:
    Diario& diario_;
    QStringList tipos_;
};

class AjustesSimulados : public Ajustes {
public:
    explicit AjustesSimulados(QString archivo) : archivo_(std::move(archivo)) {}
    // "ajustes.sim" in the journal's folder.
    static QString ArchivoJunto(const QString& archivoDiario);

    ValorAjuste leer(const Ajuste& ajuste) override;
    bool escribir(const Ajuste& ajuste, const QString& valor) override;
    bool borrar(const Ajuste& ajuste) override;

    // For tests: the schemas and channels the simulated desktop lacks (every
    // one is installed unless named here), and whether writes fail.
    void fijarAusente(const QString& esquema) { ausentes_.insert(esquema); }
    void fijarFallo(bool fallar) { fallar_ = fallar; }
    // Every value the user holds, by "almacen esquema clave".
    QMap<QString, QString> valores() const { return cargar(); }
    static QString Nombre(const Ajuste& ajuste);

private:
    QMap<QString, QString> cargar() const;
    bool guardar(const QMap<QString, QString>& valores) const;

    QString archivo_;
    QSet<QString> ausentes_;
    bool fallar_ = false;
};

}  // namespace qv
