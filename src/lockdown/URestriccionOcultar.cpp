/*
 * Hides the entries of disk roots, and of the folders directly inside them, by adding their names
 * to each folder's ".hidden" list, and undoes exactly what it added. OcultarUnidades first
 * rebuilds the spared folders and the mount points, then walks each chosen letter's root and,
 * where it sits on that disk, the session home. ocultarCarpeta collects names, appends them to the
 * record file and only then merges them into the list. Desocultar reads the record back, removes
 * one occurrence per recorded name, and keeps in the record only the folders it could not restore.
 * bombear throttles the event pump during long walks.
 */
#include "lockdown/URestriccionOcultar.h"

#include "entorno/ServiciosVentanas.h"
#include "lockdown/Unidades.h"
#include "platform/EscrituraAtomica.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Minimum gap between two calls of the pump callback, so a long walk keeps the wait window painted
// without pumping at every entry.
constexpr int kBombeoMs = 20;

// Record lines are "folder<TAB>name<LF>", so a tab or line feed inside either part is turned into
// a backslash escape and a separator can never be mistaken for one. Backslash is replaced first so
// the escapes added afterwards are not doubled.
QString escapar(QString t) { return t.replace(u'\\', u"\\\\"_s).replace(u'\t', u"\\t"_s).replace(u'\n', u"\\n"_s); }

// Inverse of escapar: a backslash before t or n gives a tab or a line feed, and before any other
// character gives that character. A lone backslash at the very end is kept as it is.
QString desescapar(const QString& t) {
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\\' && i + 1 < t.size()) {
            const QChar c = t[++i];
            r += c == u't' ? u'\t' : c == u'n' ? u'\n' : c;
        } else {
            r += t[i];
        }
    }
    return r;
}

// The lines of a ".hidden" as they are, without the empty piece after a
// final line feed; existia tells whether the file was there.
QStringList leerLista(const QString& ruta, bool* existia) {
    QFile f(ruta);
    *existia = f.open(QIODevice::ReadOnly);
    if (!*existia)
        return {};
    // "a\nb\n" splits into "a", "b", "" and the empty last piece is dropped. An existing but empty
    // file gives one empty piece, which is dropped too, so it reads as an empty list.
    QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

bool escribirLista(const QString& ruta, const QStringList& lineas) {
    // An empty list is written as an empty file, not as a lone line feed.
    return escribirAtomico(ruta, lineas.isEmpty() ? QByteArray() : (lineas.join(u'\n') + u'\n').toUtf8());
}

}  // namespace

TRestriccionOcultar::TRestriccionOcultar(const TUnidades& unidades, QString registroOcultos,
                                         std::function<void()> bombear)
    : unidades_(unidades), registro_(std::move(registroOcultos)), bombear_(std::move(bombear)) {}

void TRestriccionOcultar::FijarCasa(const QString& casa, const QString& escritorio) {
    // A relative or empty path becomes empty, which turns off hiding the home (ocultarCasa returns
    // at once) and leaves no desktop folder to skip.
    casa_ = QDir::isAbsolutePath(casa) ? QDir::cleanPath(casa) : QString();
    escritorio_ = QDir::isAbsolutePath(escritorio) ? QDir::cleanPath(escritorio) : QString();
}

QString TRestriccionOcultar::NombreLista() { return u".hidden"_s; }

void TRestriccionOcultar::bombear() {
    if (!bombear_)
        return;
    // The first call always pumps, because the timer has not been started yet; after that the pump
    // runs at most once every kBombeoMs.
    if (!desdeBombeo_.isValid() || desdeBombeo_.elapsed() >= kBombeoMs) {
        bombear_();
        desdeBombeo_.start();
    }
}

void TRestriccionOcultar::OcultarUnidades(bool ocultar, quint32 mascara, Espera& espera,
                                          const QStringList& carpetasPermitidas, const QString& directorioDescargas) {
    // Spared folders and mounts are rebuilt on every call, so a later direct call of OcultarRaiz
    // uses the folders of the last OcultarUnidades.
    apartadas_.clear();
    montajes_.clear();
    for (const QString& m : unidades_.Montajes())
        montajes_.insert(QDir::cleanPath(m));
    QStringList carpetas = carpetasPermitidas;
    carpetas << directorioDescargas;
    for (const QString& c : std::as_const(carpetas)) {
        if (c.isEmpty() || !QDir::isAbsolutePath(c))
            continue;
        apartadas_ << QDir::cleanPath(c);
        // Both the cleaned path and its link-resolved form are spared, so a folder reached either
        // way matches. canonicalFilePath is empty for a path that does not exist, and then nothing
        // extra is added.
        const QString canonica = QFileInfo(c).canonicalFilePath();
        if (!canonica.isEmpty() && !apartadas_.contains(canonica))
            apartadas_ << canonica;
    }
    // Letter n sits at bit n, A at bit 1, and bit 0 is never read. For example, mask 0x8 has only
    // bit 3 set: letter C.
    for (int n = 1; n <= 26; ++n) {
        if (!(mascara & (quint32(1) << n)))
            continue;
        const QChar letra(char16_t(u'A' + n - 1));
        espera.AnadirTexto(u" \""_s + letra + u'"');
        const QString raiz = unidades_.Raiz(letra);
        // n > 2 leaves A and B alone, though their letters are still shown on the wait window.
        // Unhiding runs once after the loop, whatever letters the mask holds.
        if (ocultar && n > 2 && !raiz.isEmpty()) {
            OcultarRaiz(raiz, 2);
            ocultarCasa(letra);
        }
    }
    if (!ocultar)
        Desocultar();
}

void TRestriccionOcultar::OcultarRaiz(const QString& raiz, int nivel) {
    const QString limpia = QDir::cleanPath(raiz);
    bool enCamino = false;
    // A spared root is left untouched. A root that merely leads to a spared folder is still
    // walked: enCamino is ignored here.
    if (nivel <= 0 || !QFileInfo(limpia).isDir() || apartada(limpia, &enCamino))
        return;
    ocultarCarpeta(limpia, nivel);
}

void TRestriccionOcultar::ocultarCasa(QChar letra) {
    if (casa_.isEmpty())
        return;
    // The disk that holds the home: compared by root, as two letters may
    // name one disk.
    const QChar duena = unidades_.LetraDe(casa_);
    const QString raiz = QDir::cleanPath(unidades_.Raiz(letra));
    if (duena.isNull() || QDir::cleanPath(unidades_.Raiz(duena)) != raiz)
        return;
    // The home is walked as if it were a root; a home that is the disk's
    // root itself was walked already.
    if (casa_ != raiz)
        OcultarRaiz(casa_, 2);
}

bool TRestriccionOcultar::apartada(const QString& ruta, bool* enCamino) const {
    *enCamino = false;
    for (const QString& a : apartadas_) {
        if (a == ruta)
            return true;
        // ruta lies on the way when a spared path continues past it with a separator. With ruta
        // "/home", the spared "/home/ana/x" has '/' at index 5, so it counts. With ruta "/ho",
        // "/home" has 'm' at index 3, so it does not. For "/", every absolute spared path counts.
        if (ruta == u"/"_s ? a.startsWith(u'/') : a.startsWith(ruta) && a.at(ruta.size()) == u'/')
            *enCamino = true;
    }
    return false;
}

void TRestriccionOcultar::ocultarCarpeta(const QString& carpeta, int nivel) {
    if (nivel <= 0)
        return;
    // The write check is made on the folder that holds the list. In a folder the user cannot
    // write, no names are collected, but its subfolders are still entered.
    const bool escribible = QFileInfo(carpeta).isWritable();
    QStringList ocultar;
    QStringList subcarpetas;
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString nombre = info.fileName();
        bombear();
        // Dot entries, the ".hidden" list among them, are neither listed nor entered.
        if (nombre.startsWith(u'.'))
            continue;
        const QString ruta = carpeta == u"/"_s ? u'/' + nombre : carpeta + u'/' + nombre;
        bool enCamino = false;
        if (apartada(ruta, &enCamino) || montajes_.contains(ruta))
            continue;
        // A folder on the way to a spared one is entered but not hidden. A name containing a line
        // feed could not be one line of the list, so it is skipped.
        if (!enCamino && escribible && !nombre.contains(u'\n'))
            ocultar << nombre;
        // Links to folders and the desktop folder are hidden, but never entered.
        if (info.isDir() && !info.isSymLink() && ruta != escritorio_)
            subcarpetas << ruta;
    }
    if (!ocultar.isEmpty()) {
        const QString lista = QDir(carpeta).filePath(NombreLista());
        bool existia = false;
        QStringList lineas = leerLista(lista, &existia);
        const QSet<QString> ya(lineas.cbegin(), lineas.cend());
        QByteArray nota;
        // When the list did not exist, a record line with an empty name marks it as the client's
        // own, so Desocultar may delete it once it is empty again.
        if (!existia)
            nota += (escapar(carpeta) + u"\t\n"_s).toUtf8();
        qsizetype anadidos = 0;
        for (const QString& n : std::as_const(ocultar))
            if (!ya.contains(n)) {
                nota += (escapar(carpeta) + u'\t' + escapar(n) + u'\n').toUtf8();
                lineas << n;
                ++anadidos;
            }
        // The record first: a crash before the list is written leaves
        // names to take back that are not there, which is harmless.
        if (anadidos > 0) {
            QFile r(registro_);
            // The list is written only after the whole record append has been flushed; if the
            // append fails, nothing in this folder is hidden.
            if (r.open(QIODevice::Append) && r.write(nota) == nota.size() && r.flush()) {
                r.close();
                escribirLista(lista, lineas);
            }
        }
    }
    // Subfolders are handled after this folder's list has been written; at nivel 1 the recursive
    // call returns at once.
    for (const QString& s : std::as_const(subcarpetas))
        ocultarCarpeta(s, nivel - 1);
}

void TRestriccionOcultar::Desocultar() {
    QFile r(registro_);
    if (!r.open(QIODevice::ReadOnly))
        return;
    QStringList orden;
    QHash<QString, QStringList> nombres;
    QSet<QString> creadas;
    // Lines without a tab, such as the empty piece after the final line feed, are skipped. orden
    // keeps folders in the order they were first recorded.
    for (const QString& linea : QString::fromUtf8(r.readAll()).split(u'\n')) {
        const qsizetype tab = linea.indexOf(u'\t');
        if (tab < 0)
            continue;
        const QString carpeta = desescapar(linea.left(tab));
        const QString nombre = desescapar(linea.mid(tab + 1));
        if (!nombres.contains(carpeta))
            orden << carpeta;
        QStringList& l = nombres[carpeta];
        // An empty name is the marker of a list the client created, not a name to remove.
        if (nombre.isEmpty())
            creadas.insert(carpeta);
        else
            l << nombre;
    }
    r.close();
    QByteArray quedan;
    for (const QString& carpeta : std::as_const(orden)) {
        const QString lista = QDir(carpeta).filePath(NombreLista());
        bool existia = false;
        QStringList lineas = leerLista(lista, &existia);
        // If the list is gone, there is nothing to take back, and its lines leave the record.
        if (!existia)
            continue;
        const QStringList& quitar = nombres[carpeta];
        // Counted removal: with "a" recorded once and a list holding "a" twice, one "a" stays.
        QHash<QString, int> pendientes;
        for (const QString& n : quitar)
            ++pendientes[n];
        QStringList resto;
        for (const QString& l : std::as_const(lineas)) {
            auto p = pendientes.find(l);
            if (p != pendientes.end() && *p > 0)
                --*p;
            else
                resto << l;
        }
        bool hecho = true;
        // A list the client created, with only blank lines left, is deleted; any other list is
        // rewritten only if at least one line was removed.
        if (creadas.contains(carpeta) &&
            std::all_of(resto.cbegin(), resto.cend(), [](const QString& l) { return l.trimmed().isEmpty(); }))
            hecho = QFile::remove(lista);
        else if (resto.size() != lineas.size())
            hecho = escribirLista(lista, resto);
        // A folder that could not be restored goes back into the record with its marker, so a
        // later call tries again.
        if (!hecho) {
            if (creadas.contains(carpeta))
                quedan += (escapar(carpeta) + u"\t\n"_s).toUtf8();
            for (const QString& n : quitar)
                quedan += (escapar(carpeta) + u'\t' + escapar(n) + u'\n').toUtf8();
        }
    }
    // Once every folder has been restored, the record file itself is removed.
    if (quedan.isEmpty())
        QFile::remove(registro_);
    else
        escribirAtomico(registro_, quedan);
}

}  // namespace qv
