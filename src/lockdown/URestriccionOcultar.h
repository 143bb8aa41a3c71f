#pragma once
// Hides the contents of the fixed disks of the drive mask while the computer
// is locked: the entries of each disk's root and of the folders directly
// inside it. Linux has no hidden attribute; file managers and file dialogs
// leave out the names a folder's ".hidden" file lists, so hiding an entry
// adds its name there.
//
// What the client adds is written down (the record file) before it reaches
// a ".hidden", so unhiding removes exactly those names, also after a crash
// between the two: a list the owner wrote by hand, and names already in it,
// stay as they were, and a ".hidden" the client created goes when it is
// empty again. Unhiding takes back every recorded name, whatever the mask
// says then.
//
// Spared: the allowed folders and the download folder, and the folders that
// lead to them (hiding those would hide the folder inside too); a spared
// folder on the way is still entered, so its other entries are hidden.
// Names beginning with a dot are hidden already. Links to folders are
// hidden but never followed. Where another file system is mounted the walk
// stops, the entry left as it is: it is another disk, or one never touched.
//
// The session user's home is hidden too when its disk is in the mask, two
// levels deep from the home itself: "C" is "/", which the user cannot
// write, so the root's walk alone would leave the home, the one place the
// user can write, in plain sight. What the desktop needs is spared: the
// dot-entries it keeps its settings and the X authority in are hidden
// already and never listed, and the desktop folder is hidden in the home
// but not entered, as its entries are the icons the desktop shows.
#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

class Espera;
class TUnidades;

class TRestriccionOcultar {
public:
    // registroOcultos: the record file (in the program folder); bombear
    // pumps events so the wait window stays painted (every 20 ms at most).
    TRestriccionOcultar(const TUnidades& unidades, QString registroOcultos, std::function<void()> bombear = {});

    // The session user's home and desktop folder (none by default: no home
    // is hidden).
    void FijarCasa(const QString& casa, const QString& escritorio);

    // For each letter of the mask ("A" is bit 1), in alphabetical order: the
    // letter in quotes as a detail on the wait window, then its disk. The
    // floppy letters A and B are never touched. Unhiding takes back the
    // record whatever the mask.
    void OcultarUnidades(bool ocultar, quint32 mascara, Espera& espera, const QStringList& carpetasPermitidas,
                         const QString& directorioDescargas);
    // One root, nivel levels deep (2: the root's entries and those directly
    // inside its folders), sparing the folders given to OcultarUnidades.
    void OcultarRaiz(const QString& raiz, int nivel);
    // Takes back every name the record holds.
    void Desocultar();
    // File managers pick a changed ".hidden" up when they next read the
    // folder; there is nothing to announce.
    void RefrescarUnidades() {}

    static QString NombreLista();  // ".hidden"

private:
    void ocultarCarpeta(const QString& carpeta, int nivel);
    void ocultarCasa(QChar letra);
    bool apartada(const QString& ruta, bool* enCamino) const;
    void bombear();

    const TUnidades& unidades_;
    QString registro_;
    std::function<void()> bombear_;
    QElapsedTimer desdeBombeo_;
    QString casa_;  // clean absolute paths, or empty
    QString escritorio_;
    QStringList apartadas_;  // clean absolute paths
    QSet<QString> montajes_;
};

}  // namespace qv
