/*
 * Builds the menu's news lines from the feed file in the Temp folder. A streaming XML reader
 * tracks element depth, so only the direct children of each item or entry set its title, date and
 * categories. ActualizarNoticias keeps each item with one of the two wanted categories as a date
 * line and a title line. When the file is missing or yields no items, a single line with today's
 * date and the default text is added instead; items that exist but match no category leave the
 * list empty.
 */
#include "aplicacion/UNoticias.h"

#include "base/Utilidades.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Reloj.h"

#include <QFile>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QDate leerFecha(const QString& texto) {
    const QString t = texto.trimmed();
    // RFC 2822 (RSS), ISO (Atom) and ISO with milliseconds are tried in turn. As a last resort,
    // the first ten characters are read as an ISO date, the length of yyyy-MM-dd.
    QDateTime d = QDateTime::fromString(t, Qt::RFC2822Date);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (d.isValid())
        return d.date();
    return QDate::fromString(t.left(10), Qt::ISODate);
}

// An invalid date gives an empty string, so that entry starts directly with its line break.
QString dd(const QDate& fecha) { return fecha.isValid() ? fecha.toString(u"dd/MM/yyyy"_s) : QString(); }

}  // namespace

TNoticias::TNoticias(TAplicacionBase& base) : base_(base) {}

const QStringList& TNoticias::categorias() {
    static const QStringList c{u"juegos"_s, u"torneos"_s};
    return c;
}

QString TNoticias::textoSinNoticias() { return u"Lea nuestras noticias en nuestro blog."_s; }

QString TNoticias::archivo() const { return UnirRuta(base_.CarpetaTemp(), u"noticias.xml"_s); }

QList<TNoticias::Item> TNoticias::leerFeed(const QByteArray& datos, bool* ok) {
    QList<Item> items;
    QXmlStreamReader xml(datos);
    // Entity expansion stays bounded by Qt's own limit; external entities are
    // never fetched by this reader.
    bool esFeed = false;
    // profundidad counts open elements: the root is 1, and an item's own fields sit at
    // profundidadItem + 1.
    int profundidadItem = -1;  // depth of the open item or entry, -1 when none
    int profundidad = 0;
    Item actual;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++profundidad;
            const auto nombre = xml.name();
            if (profundidad == 1) {
                // The root element decides: any other name stops reading, and ok becomes false.
                esFeed = nombre == u"rss"_s || nombre == u"feed"_s || nombre == u"RDF"_s;
                if (!esFeed)
                    break;
                continue;
            }
            if (profundidadItem < 0) {
                if (nombre == u"item"_s || nombre == u"entry"_s) {
                    profundidadItem = profundidad;
                    actual = Item();
                }
                continue;
            }
            // Only direct children of the item are read; anything deeper, such as the contents of
            // Atom's author, is skipped.
            if (profundidad != profundidadItem + 1)
                continue;
            // Elements of other vocabularies (dc:date aside) are not the item's own.
            const bool propio = xml.prefix().isEmpty();
            if (nombre == u"title"_s && propio) {
                actual.titulo = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                // readElementText consumes the end element, so the loop never sees it, and the
                // depth is lowered here by hand. The same holds for the other two branches.
                --profundidad;
            } else if (nombre == u"category"_s && propio) {
                // Atom names the category in an attribute; RSS in the text.
                const auto atributos = xml.attributes();
                QString c = atributos.value(u"term"_s).toString();
                if (c.isEmpty())
                    c = atributos.value(u"label"_s).toString();
                const QString texto = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --profundidad;
                actual.categorias << (c.isEmpty() ? texto.trimmed() : c);
            } else if ((nombre == u"pubDate"_s || nombre == u"published"_s || nombre == u"updated"_s ||
                        nombre == u"date"_s)) {
                const QDate f = leerFecha(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                --profundidad;
                // The publication date wins over a later update.
                if (f.isValid() && (!actual.fecha.isValid() || nombre != u"updated"_s))
                    actual.fecha = f;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            // Closing the item appends it even when it lacks a title or date.
            if (profundidad == profundidadItem) {
                items << actual;
                profundidadItem = -1;
            }
            --profundidad;
        }
    }
    if (ok)
        *ok = esFeed && !xml.hasError();
    return items;
}

void TNoticias::ActualizarNoticias() {
    lineas_.clear();
    QList<Item> items;
    QFile f(archivo());
    // A file that does not open leaves items empty, which leads to the fallback line below.
    if (f.open(QIODevice::ReadOnly))
        items = leerFeed(f.readAll());
    for (const Item& item : std::as_const(items)) {
        for (const QString& c : item.categorias) {
            if (categorias().contains(c)) {
                lineas_ << dd(item.fecha) + u'\n' + item.titulo + u'\n';
                // Stopping at the first matching category keeps an item tagged both "juegos" and
                // "torneos" from appearing twice.
                break;
            }
        }
    }
    if (items.isEmpty())
        lineas_ << dd(base_.plataforma().reloj().ahora().date()) + u'\n' + textoSinNoticias() + u'\n';
}

}  // namespace qv
