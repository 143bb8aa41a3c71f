#pragma once
// The news shown in the skinned menu: the feed file "noticias.xml" of the
// Temp folder read as RSS or Atom, and the items of the two categories the
// menu cares about turned into short entries.
#include <QDate>
#include <QString>
#include <QStringList>

namespace qv {

class TAplicacionBase;

class TNoticias {
public:
    explicit TNoticias(TAplicacionBase& base);

    // The one item of a feed that the menu needs.
    struct Item {
        QString titulo;
        QDate fecha;  // invalid when the feed gave none that reads
        QStringList categorias;
    };
    // Reads an RSS 2.0 / RSS 1.0 or Atom document. ok is false when the text
    // is not one of them or breaks off; the items read until then are kept.
    static QList<Item> leerFeed(const QByteArray& datos, bool* ok = nullptr);

    // Rebuilds the lines from the feed file.
    void ActualizarNoticias();
    // One entry per line: date, line break, title, line break.
    const QStringList& lineas() const { return lineas_; }

    // The feed file: Temp folder joined with "noticias.xml".
    QString archivo() const;

    static const QStringList& categorias();  // "juegos", "torneos"
    static QString textoSinNoticias();       // "Lea nuestras noticias en nuestro blog."

private:
    TAplicacionBase& base_;
    QStringList lineas_;
};

}  // namespace qv
