#pragma once
// What a skin needs from the program that shows it: its folders, the screen
// size the frames are scaled to, and a place for messages. The client gives
// its application base (EntornoSkinAplicacion.h); the editor and the tests a
// fixed folder.
#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

class TEntornoSkin {
public:
    virtual ~TEntornoSkin() = default;
    virtual QString CarpetaPrograma() const = 0;
    // Both are created when missing; no trailing separator.
    virtual QString CarpetaTemp() const = 0;
    virtual QString CarpetaSkins() const = 0;
    virtual int AnchoPantalla() const = 0;
    virtual int AltoPantalla() const = 0;
    // A message for the person in front of the screen (a missing picture).
    virtual void Avisar(const QString& texto) = 0;
    // The program file whose built-in resources hold the default skin.
    virtual QString RutaPrograma() const;
};

// A program folder given by path and a fixed screen size (4:3 when no height
// is given); messages are collected, and passed on when `alAvisar` is set.
class TEntornoSkinFijo : public TEntornoSkin {
public:
    explicit TEntornoSkinFijo(QString carpetaPrograma, int anchoPantalla = 1024, int altoPantalla = 0);
    QString CarpetaPrograma() const override { return carpeta_; }
    QString CarpetaTemp() const override;
    QString CarpetaSkins() const override;
    int AnchoPantalla() const override { return ancho_; }
    int AltoPantalla() const override { return alto_ > 0 ? alto_ : ancho_ * 3 / 4; }
    void fijarAnchoPantalla(int ancho) { ancho_ = ancho; }
    void Avisar(const QString& texto) override;

    QStringList avisos;
    std::function<void(const QString&)> alAvisar;

private:
    QString carpeta_;
    int ancho_;
    int alto_;
};

// The folder inside a program folder, created when missing; raises ESkin
// with "El directorio \"%s\" no existe." when it cannot be created.
QString CarpetaCreada(const QString& padre, const QString& nombre);

}  // namespace qv
