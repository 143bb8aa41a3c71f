#pragma once
#include <QString>

namespace qv {

// One setting of a desktop, kept per user by the desktop's own store.
struct Ajuste {
    enum class Almacen { Dconf, Xfconf };
    Almacen almacen = Almacen::Dconf;
    QString esquema;  // the GSettings schema, or the xfconf channel
    QString clave;    // the key, or the xfconf property ("/a/b")
    QString ruta;     // dconf only: the key's path ("/org/gnome/.../clave")
};

// What the store holds for the user.
struct ValorAjuste {
    // The store answered: the desktop that owns the setting is installed.
    bool disponible = false;
    // The user has a value of their own; otherwise the desktop's default applies.
    bool propio = false;
    // That value, as the store writes it ("true", "'texto'").
    QString valor;
};

// The session user's desktop settings (dconf, xfconf). Every setting the
// lock changes is a boolean one, written as "true" or "false".
class Ajustes {
public:
    virtual ~Ajustes() = default;
    virtual ValorAjuste leer(const Ajuste& ajuste) = 0;
    // valor in the store's own text form, as leer gives it.
    virtual bool escribir(const Ajuste& ajuste, const QString& valor) = 0;
    // Takes the user's value away: the default applies again.
    virtual bool borrar(const Ajuste& ajuste) = 0;
};

}  // namespace qv
