#pragma once
// The prepared accounts: the ones whose desktop runs a client the guardian
// keeps. A text file holds their names, one a line; it is read again when it
// changes (the packaging scripts rewrite it when an account is prepared).
#include <sys/types.h>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace qv::guardian {

struct Cuenta {
    QString usuario;
    uid_t uid = 0;
    gid_t gid = 0;  // primary
    QString home;
    QString shell;
    QList<gid_t> grupos;  // supplementary, as getgrouplist gives them
    QString carpeta;      // the account's program folder

    QString programa() const;  // <carpeta>/qvterminales
    // The program an update replaced, kept until the new one has run once.
    QString programaAnterior() const;
    bool operator==(const Cuenta&) const = default;
};

class Cuentas : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ArchivoPredeterminado = "/var/lib/qvcyber/terminales";
    static constexpr const char* CarpetasPredeterminadas = "/var/lib/qvcyber/cuentas";

    Cuentas(QString archivo, QString carpetas, QObject* parent = nullptr);

    // Reads the file again; cambiadas() follows when the list differs.
    void Leer();
    const QList<Cuenta>& Lista() const { return lista_; }
    const Cuenta* Buscar(const QString& usuario) const;

    // The account of this name with its folder under carpetas; nothing for
    // an unknown name or for root, which is never a customer's account.
    static std::optional<Cuenta> Resolver(const QString& usuario, const QString& carpetas);

signals:
    void cambiadas();

private:
    void vigilar();

    QString archivo_;
    QString carpetas_;
    QList<Cuenta> lista_;
    QFileSystemWatcher vigilante_;
};

}  // namespace qv::guardian
