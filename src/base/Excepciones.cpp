/*
 * Builds messages by replacing each %s in order.
 */
#include "base/Excepciones.h"

namespace qv {

QString formato(QString patron, std::initializer_list<QString> args) {
    QString r;
    r.reserve(patron.size() + 32);
    auto it = args.begin();
    for (qsizetype i = 0; i < patron.size(); ++i) {
        // A %s with no argument left stays literal, and leftover arguments are ignored.
        if (patron[i] == u'%' && i + 1 < patron.size() && patron[i + 1] == u's' && it != args.end()) {
            r += *it++;
            ++i;
        } else {
            r += patron[i];
        }
    }
    return r;
}

}  // namespace qv
