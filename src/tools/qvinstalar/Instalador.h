#pragma once
// Lays out a program folder: the programs, the folders the client expects,
// the default skin and, once, the initial database. Run again on the same
// folder it replaces the programs and leaves every piece of data alone.
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

struct OpcionesInstalacion {
    QString destino;
    QString origen;               // folder holding the built programs
    std::optional<int> terminal;  // terminal number
    std::optional<int> puerto;    // 1..32767
    std::optional<QString> password;
    std::optional<QString> descargas;
};

class Instalador {
public:
    explicit Instalador(OpcionesInstalacion opciones) : o_(std::move(opciones)) {}
    // Raises EError with a message for the person at the console.
    void Ejecutar();
    // What was done, one line each, for the console.
    const QStringList& Informe() const { return informe_; }

    static QStringList CarpetasPrograma();  // Temp, Actualizaciones, Bin, ...

private:
    void copiarPrograma(const QString& nombre, const QString& carpetaDestino);

    OpcionesInstalacion o_;
    QStringList informe_;
};

}  // namespace qv
