#pragma once
#include "platform/Ajustes.h"

#include <QSet>
#include <QStringList>
#include <optional>

namespace qv {

// The session's own tools, run as the session user on its bus: dconf for
// the GSettings keys (it tells a value the user set from the default, so
// the lock gives back exactly what it found; gsettings stands in where the
// dconf tool is missing), xfconf-query for XFCE's channels. A GSettings
// schema that is not installed is a desktop that is not there: it is left
// alone.
class AjustesLinux : public Ajustes {
public:
    ValorAjuste leer(const Ajuste& ajuste) override;
    bool escribir(const Ajuste& ajuste, const QString& valor) override;
    bool borrar(const Ajuste& ajuste) override;

    // The command lines, for tests: the program's name and its arguments.
    static QStringList ordenLeer(const Ajuste& ajuste, bool conDconf);
    static QStringList ordenEscribir(const Ajuste& ajuste, const QString& valor, bool conDconf);
    static QStringList ordenBorrar(const Ajuste& ajuste, bool conDconf);

private:
    struct Salida {
        bool ok = false;
        QString salida;
        QString error;
    };
    Salida ejecutar(const QStringList& orden);
    bool instalado(const Ajuste& ajuste);
    bool conDconf();

    std::optional<QSet<QString>> esquemas_;
    std::optional<bool> dconf_;
};

}  // namespace qv
