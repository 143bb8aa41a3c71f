#include "screens/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace qv {

bool CargarTraduccionesQt(QCoreApplication& app) {
    // The programs' own texts are Spanish, so Qt's are too, even on a
    // desktop set to another language.
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    auto* traductor = new QTranslator(&app);
    if (!traductor->load(espanol, u"qt"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traductor;
        return false;
    }
    QCoreApplication::installTranslator(traductor);
    return true;
}

}  // namespace qv
