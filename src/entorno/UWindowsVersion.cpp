/*
 * Turns the platform number and major and minor version that the system reports into one flag per
 * Windows release, and builds a display name, preferring the name the system gives.
 */
#include "entorno/UWindowsVersion.h"
#include "platform/Sistema.h"

using namespace Qt::StringLiterals;

namespace qv {

TWindowsVersion::TWindowsVersion(Sistema& sistema) : TWindowsVersion(sistema.version()) {}

TWindowsVersion::TWindowsVersion(const VersionWindows& v) : version_(v) {
    plataforma9x_ = v.plataforma == 1;
    plataformaNT_ = v.plataforma == 2;
    win95_ = plataforma9x_ && v.mayor == 4 && v.menor == 0;
    win98_ = plataforma9x_ && v.mayor == 4 && v.menor != 0;
    // The flags overlap: 4.90 on platform 1 sets winME_ and also win98_, because menor is not 0.
    winME_ = plataforma9x_ && v.mayor == 4 && v.menor == 90;
    winNT4_ = plataformaNT_ && v.mayor == 4;
    win2000_ = plataformaNT_ && v.mayor == 5 && v.menor == 0;
    winXP_ = plataformaNT_ && v.mayor == 5 && v.menor == 1;

    if (!v.nombre.trimmed().isEmpty()) {
        nombre_ = v.nombre;
        return;
    }
    QString textos;
    const std::pair<bool, QString> partes[] = {{win95_, u"95"_s},   {win98_, u"98"_s},     {winME_, u"ME"_s},
                                               {winNT4_, u"NT4"_s}, {win2000_, u"2000"_s}, {winXP_, u"XP"_s}};
    for (const auto& [activa, texto] : partes)
        if (activa)
            textos += texto;
    // The texts are joined without a separator, so 4.90 reads Windows 98ME, and a version that
    // matches nothing reads Windows.
    nombre_ = textos.isEmpty() ? u"Windows"_s : u"Windows "_s + textos;
}

}  // namespace qv
