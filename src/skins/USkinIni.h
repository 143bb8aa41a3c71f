#pragma once
// skin.ini: the title, the format version and one object per skinned control
// (position, size, colours, fonts, picture). Applying it to widgets lives in
// the window library (AplicarSkin.h); this is the data and the file.
#include "entorno/UFicheroIni.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace qv {

struct TFuenteSkin {
    int color = -1;   // 0x00BBGGRR or a system colour; -1 not set
    QString nombre;   // face name; empty not set
    int tamano = -1;  // points; <= 0 not set
    bool negrita = false;
    bool cursiva = false;
    bool operator==(const TFuenteSkin&) const = default;
};

// A picture as it was read: its bytes are kept, so that packing writes it
// back unchanged, and it is decoded only when a control shows it.
class TImagenSkin {
public:
    bool vacia() const { return datos_.isEmpty(); }
    const QByteArray& datos() const { return datos_; }
    // False when the bytes are no picture Qt can read; the picture is then empty.
    bool fijarDatos(QByteArray datos);
    void Limpiar();
    QImage imagen() const;

private:
    QByteArray datos_;
    mutable QImage cache_;
};

class TSkinObjeto {
public:
    QString nombre;   // the section name = the control's name
    QString rutaIni;  // the description file it came from
    QString imgRuta;  // "ImgRuta" as written
    TFuenteSkin fuente;
    TFuenteSkin fuenteFx;  // colour = shadow colour, size = shadow size in pixels
    TImagenSkin imagen;
    int colorFondo = -1;
    int left = -1;
    int top = -1;
    int width = -1;
    int height = -1;
};

// Object names that mean more than the control of that name.
namespace objetos {
inline const QString kFondoBloqueo = QStringLiteral("imgFondoBloqueo");
inline const QString kFondoSeleccion = QStringLiteral("imgFondoSeleccion");
inline const QString kCuadroImg = QStringLiteral("imgCuadroImg");
inline const QString kFondoCarga = QStringLiteral("imgFondoCarga");
inline const QString kSplash = QStringLiteral("ImgSplash");
inline const QString kPassword = QStringLiteral("edtIntroducirPassword");
inline const QString kUsuario = QStringLiteral("edtIntroducirUsuario");
}  // namespace objetos

// Cargar reads the file (a wrong or missing version raises ESkin and leaves
// the title and the objects as they were); Guardar writes it in Windows-1252.
class TSkinIni : public TFicheroIniBase {
public:
    static inline const QString kVersion = QStringLiteral("2.0.0");

    explicit TSkinIni(QString ruta = QString());

    const QString& ruta() const { return NombreFichero(); }

    void Leer(const TIniMemoria& ini) override;
    void Escribir(TIniMemoria& ini) override;

    const QString& titulo() const { return titulo_; }
    void fijarTitulo(const QString& t) { titulo_ = t; }

    // The objects in file order. A deque, so that appending never moves the
    // others: a reference or pointer from Objeto or Anadir stays valid while
    // more objects are added (the editor holds one while it captures the
    // rest). Cargar replaces them all; callers that insert or erase in the
    // middle themselves give that up.
    std::deque<TSkinObjeto>& objetos() { return objetos_; }
    const std::deque<TSkinObjeto>& objetos() const { return objetos_; }
    // Exact, case-sensitive; the last one when several share the name; -1 when none.
    int Buscar(const QString& nombre) const;
    TSkinObjeto* Objeto(const QString& nombre);
    const TSkinObjeto* Objeto(const QString& nombre) const;
    // A new object with the description's path, appended.
    TSkinObjeto& Anadir(const QString& nombre);

    // Loads a picture into the named object by the picture rule; nothing
    // when no object has the name.
    void AsignarImagen(const QString& nombre, const QString& ruta);
    // The editor's picture replacement: the file must be a picture within
    // the limits below, or ESkin says why and the object keeps its picture.
    // A missing object is appended first.
    void ReemplazarImagen(const QString& nombre, const QString& ruta);
    // A package holds four pictures and is refused above 64 MB when read;
    // a picture is decoded whole when shown, hence the side limit too.
    static constexpr qint64 kImagenMaxBytes = 8 * 1024 * 1024;
    static constexpr int kImagenMaxLado = 4096;
    // The file's bytes when it is a picture within the limits; ESkin otherwise.
    static QByteArray LeerImagenComprobada(const QString& ruta);
    // Writes the four background pictures into `carpeta` under their fixed
    // names; `lista` receives the written paths and the objects' paths become
    // bare file names. Any other object with a picture path raises ESkin
    // before anything is written.
    void GuardarImagenes(const QString& carpeta, QStringList& lista);
    // tipo 0 loading picture, 1 lock screen, 2 menu; an empty image when the
    // object is missing.
    QImage CopiarFondo(int tipo) const;

    // The picture file name an object is packed under; empty for any other
    // name (ImgSplash is tolerated and never packed).
    static QString ArchivoImagen(const QString& nombre);

    // Raised after each object was read or written.
    std::function<void(const TSkinObjeto& objeto, const QString& nombre)> alObjeto;
    // Shows a message (a picture that cannot be found); reading goes on.
    std::function<void(const QString& texto)> avisar;

private:
    void CargarImagen(TSkinObjeto& o, const QString& ruta);

    QString titulo_ = QStringLiteral("Sin nombre");
    std::deque<TSkinObjeto> objetos_;
};

// The file name part of a path written on either system ("C:\a\b.jpg" gives "b.jpg").
QString NombreDesnudo(const QString& ruta);

}  // namespace qv
