#pragma once
// Backs up the folders a customer may change (desktop, bookmarks, menu) when
// the client starts and puts them back when it closes.
//
// On Linux each object is one folder of the user:
//   desktop      the XDG desktop folder (user-dirs.dirs)
//   favourites   XDG_CONFIG_HOME/gtk-3.0, where the file dialogs' and file
//                managers' bookmarks live (with the toolkit's settings)
//   Start menu   XDG_DATA_HOME/applications, the user's menu entries
//   quick launch XDG_CONFIG_HOME/menus, the user's menu layout
// The folders for all users are the system's own, which a customer cannot
// change; they are left alone.
//
// Nothing is ever wiped before its replacement is whole. A copy (backup or
// restore) is made in a temporary folder beside its target, checked, and
// swapped in with two renames; the backup's manifest (every file with its
// size and SHA-1) is written last, and a restore runs only from a backup
// whose manifest is there and whose files all match it, and only into the
// folder the backup names as its origin. A crash at any point leaves the old
// folder or the new one whole, and the next backup or restore first puts a
// whole folder back in place (Recuperar).
//
// A backup holds every entry of its folder or it is none: whatever cannot be
// copied (an unreadable file or folder, a socket, a FIFO, a full disk) fails
// the whole backup, which is then removed together with the earlier one, so
// that no restore deletes a file the backup never held.
//
// A folder that is the home folder, holds it, or holds the backup is never
// backed up or restored (a desktop set to the home folder).
#include "lockdown/CarpetasUsuario.h"

#include <QList>
#include <QString>
#include <functional>

namespace qv {

class TGuardarIconos {
public:
    enum Objeto { goDesktop = 1, goFavorites = 2, goStartMenu = 4, goQuickLaunch = 8 };

    // carpetaCopia: the backup folder ("CopiaIconos" of the program folder).
    TGuardarIconos(QString carpetaCopia, TCarpetasUsuario usuario);
    virtual ~TGuardarIconos() = default;

    // For each object of the set (Objeto bits), in the order of Pares: the
    // live folder into its backup subfolder. False when a backup failed:
    // that object then has none, neither this one nor an earlier one.
    bool CopiarIconos(int conjunto);
    // For each object of the set whose backup is whole and was taken from
    // the folder the object names now: the backup over the live folder. An
    // object without such a backup keeps its folder.
    void RestaurarIconos(int conjunto);
    // Puts a whole folder back wherever a crash left a swap half done.
    void Recuperar(int conjunto);

    struct Par {
        int objeto;
        QString copia;    // backup subfolder
        QString carpeta;  // the user's folder; empty when it may not be touched
    };
    // desktop, favourites, quick launch, Start menu.
    QList<Par> Pares() const;
    // The backup's content is complete and matches its manifest.
    static bool CopiaCompleta(const QString& copia);

    // Called after each step of a swap with its name: "copiado", "manifiesto"
    // (backup only), "listo", "apartado", "cambiado", "limpio". Tests throw
    // here to stop a swap as a crash would.
    std::function<void(const QString& paso)> alPaso;

    static QString NombreManifiesto();  // "manifiesto"
    static QString NombreArchivos();    // "archivos"
    static QString NombreOrigen();      // "origen": the folder it was taken from

private:
    bool copiar(const QString& carpeta, const QString& copia);
    void restaurar(const QString& copia, const QString& carpeta);
    // The finished copy beside the target is marked whole ("listo") and then
    // swapped in. False when the target kept its old content.
    bool ponerEnSuSitio(const QString& nuevo, const QString& destino);
    // Renames listo over destino, keeping the old one aside until it is in.
    bool cambiar(const QString& listo, const QString& destino);
    void recuperar(const QString& destino);
    bool tocable(const QString& carpeta) const;
    void paso(const QString& nombre);

    QString carpetaCopia_;
    TCarpetasUsuario usuario_;
};

}  // namespace qv
