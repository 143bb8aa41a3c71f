// The skin editor offscreen: what it opens, the screens it edits, the
// package it writes (read back by the reader and by the client's own
// loading and applying), the pictures and saves it refuses without losing
// anything, and the question before unsaved changes are dropped.
#include "comun/ArchivosPrueba.h"
#include "comun/CarpetaPrueba.h"
#include "comun/RespuestaModal.h"
#include "editor/UfrmEditor.h"
#include "editor/UfrmPropEditor.h"
#include "editor/UfrmResources.h"
#include "editor/UfrmSkinBloqueo.h"
#include "editor/UfrmSkinCarga.h"
#include "editor/UfrmSkinSeleccion.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "skins/AplicarSkin.h"
#include "skins/EntornoSkinAplicacion.h"
#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/ResModule.h"
#include "skins/URecursos.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"
#include "skins/UframeSkinCarga.h"
#include "skins/UframeSkinPreview.h"
#include "skins/UframeSkinSeleccion.h"

#include <sys/resource.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

QByteArray codificar(const QImage& img, const char* formato) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, formato);
    return b;
}

// A picture file whose length leaves `resto` bytes over a multiple of four:
// the package pads every entry, the reader must not keep the padding.
QByteArray imagenDeLargo(QSize tamano, QColor color, const char* formato, int resto) {
    QImage img(tamano, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b = codificar(img, formato);
    while (b.size() % 4 != resto)
        b.append('\0');
    return b;
}

QString carpetaArtefactos() {
    QDir d(qEnvironmentVariable("QV_BIN_DIR") + u"/.."_s);
    d.mkpath(u"artefactos"_s);
    return d.filePath(u"artefactos"_s);
}

// Answers the next standard box with the button and keeps its text.
void responderCaja(QString* texto, QMessageBox::StandardButton boton = QMessageBox::Ok) {
    ResponderModal<QMessageBox>([texto, boton](QMessageBox& caja) {
        if (texto)
            *texto = caja.text();
        caja.button(boton)->click();
    });
}

QStringList archivosDe(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The editor of a program folder of its own, on a 1024x768 screen (or the
// width given), with the default package in its Skins folder.
struct Editor {
    CarpetaPrueba carpeta;
    std::unique_ptr<Plataforma> plataforma;
    std::unique_ptr<TAplicacionBase> base;
    std::unique_ptr<TEntornoSkinAplicacion> entornoSkin;
    QString paquete;
    std::unique_ptr<TfrmEditor> ventana;

    explicit Editor(int ancho = 1024, int alto = 768) {
        qputenv("QV_PLATAFORMA", "simulada");
        plataforma = crearPlataforma(carpeta.ruta());
        base = std::make_unique<TAplicacionBase>(*plataforma, carpeta.archivo(u"qveditor"_s));
        base->fijarGeometria(QRect(0, 0, ancho, alto), QRect(0, 0, ancho, alto - 30));
        entornoSkin = std::make_unique<TEntornoSkinAplicacion>(*base, nullptr);
        paquete = base->CarpetaSkins() + u"/SkinDefault.res"_s;
        TRecursos::CrearSkinDefault(paquete);
    }
    TfrmEditor& abrir(const QString& archivo) {
        ventana.reset(TfrmBase::Crear<TfrmEditor>(EntornoVentanas{base.get(), nullptr}, *entornoSkin, archivo));
        ventana->SetLiberarAlCerrar(false);
        return *ventana;
    }
};

// The client's side: a program folder of its own that loads the package.
struct Cliente {
    QTemporaryDir dir;
    TEntornoSkinFijo entorno{dir.path(), 1024};
    std::unique_ptr<TSkinRecursos> skin;
    explicit Cliente(const QString& paquete) {
        skin = std::make_unique<TSkinRecursos>(entorno, paquete);
        skin->Cargar();
    }
    QByteArray temp(const QString& nombre) const { return leerArchivo(entorno.CarpetaTemp() + u'/' + nombre); }
};

// Edits a screen: the window's modal loop runs `pasos`, then Escape closes it.
template <class V>
void editar(TfrmEditor& e, void (TfrmEditor::*accion)(), std::function<void(V&)> pasos) {
    bool corrido = false;
    ResponderModal<V>([&](V& v) {
        pasos(v);
        corrido = true;
        QTest::keyClick(&v, Qt::Key_Escape);
        if (v.isVisible())
            v.close();
    });
    (e.*accion)();
    QVERIFY(corrido);
}

void fijar(TfrmSkin& v, const QString& control, const QString& propiedad, const QVariant& valor) {
    QWidget* w = v.frame()->control(control);
    QVERIFY2(w, qPrintable(control));
    v.ComponenteClick(w);
    QCOMPARE(v.propiedades()->control(), w);
    QVERIFY2(v.propiedades()->FijarPropiedad(propiedad, valor), qPrintable(control + u' ' + propiedad));
}

}  // namespace

class PruebaEditor : public QObject {
    Q_OBJECT

private slots:
    // With no skin open the window says what to do; the menu shows sample news.
    void sinSkinYNoticiasDeMuestra() {
        Editor t;
        TfrmEditor& e = t.abrir(QString());
        QVERIFY(e.lblSinSkin->isVisibleTo(&e));
        QCOMPARE(e.lblSinSkin->text(), TfrmEditor::TextoSinSkin());
        e.CargarSkin(t.paquete);
        QVERIFY(!e.lblSinSkin->isVisibleTo(&e));
        TfrmSkinSeleccion s(EntornoVentanas{});
        const QString noticia = s.frameSkinSeleccion->control<QLabel>(u"jvlblNoticia"_s)->text();
        for (const QString& linea : TfrmSkinSeleccion::NoticiasDeMuestra())
            QVERIFY2(noticia.contains(linea), qPrintable(noticia));
    }

    void arranque_data() {
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<bool>("abierta");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("paquete") << u"SkinDefault.res"_s << true << QString();
        QTest::newRow("sin argumento") << QString() << false << QString();
        QTest::newRow("no existe") << u"NoEsta.res"_s << false << QString();
        QTest::newRow("otra extension") << u"skin.txt"_s << false << u"no es del tipo skin."_s;
        QTest::newRow("paquete dañado") << u"Rota.res"_s << false << u"está dañado"_s;
    }
    void arranque() {
        QFETCH(QString, argumento);
        QFETCH(bool, abierta);
        QFETCH(QString, mensaje);
        Editor t;
        const QString skins = t.base->CarpetaSkins();
        escribirArchivo(skins + u"/skin.txt"_s, "texto");
        escribirArchivo(skins + u"/Rota.res"_s, QByteArray("\x10\x00\x00\x00\x40\x00\x00\x00", 8));
        const QString ruta = argumento.isEmpty() ? QString() : skins + u'/' + argumento;
        QString visto;
        if (!mensaje.isEmpty())
            responderCaja(&visto);
        TfrmEditor& e = t.abrir(ruta);
        QVERIFY2(visto.contains(mensaje), qPrintable(visto));
        QCOMPARE(e.archivoActual(), abierta ? ruta : QString());
        QCOMPARE(e.lblEstado->text(), abierta ? ruta : QString());
        for (QAction* a : {e.actSkinGuardar, e.actSkinGuardarComo, e.actSkinCerrar, e.actPreviewCarga,
                           e.actPreviewBloqueo, e.actPreviewSelec})
            QCOMPARE(a->isEnabled(), abierta);
        QVERIFY(e.actSkinCargar->isEnabled() && e.actSalir->isEnabled());
        QCOMPARE(e.pnlGeneral->isHidden(), !abierta);
        if (abierta) {
            QCOMPARE(e.edtNombre->text(), u"XP"_s);
            // The lock screen is checked at start; each button shows its background.
            QVERIFY(e.frameSkinPreview->rbBloqueo()->isChecked());
            QCOMPARE(e.frameSkinPreview->imgPreview()->imagen(), e.skin().ObtenerFondo(1));
            e.frameSkinPreview->rbSeleccion()->click();
            QCOMPARE(e.frameSkinPreview->imgPreview()->imagen(), e.skin().ObtenerFondo(2));
            QCOMPARE(e.frameSkinPreview->lblNombre()->text(), u"XP"_s);
        }
        QVERIFY(!e.hayCambios());
    }

    // Every screen edited, pictures of odd lengths put in, the skin renamed
    // and saved under a name without extension: the reader gives back each
    // entry, and the client loads and applies the skin exactly as edited.
    void idaYVuelta() {
        Editor t;
        TfrmEditor& e = t.abrir(t.paquete);
        QTemporaryDir fotos;
        const QByteArray fondoBloqueo = imagenDeLargo(QSize(333, 251), QColor(0x20, 0x90, 0x40), "PNG", 1);
        const QByteArray cuadro = imagenDeLargo(QSize(97, 131), QColor(0xC0, 0x30, 0x30), "JPG", 2);
        const QByteArray fondoCarga = imagenDeLargo(QSize(641, 479), QColor(0x30, 0x30, 0xC0), "JPG", 3);
        escribirArchivo(fotos.filePath(u"bloqueo.png"_s), fondoBloqueo);
        escribirArchivo(fotos.filePath(u"cuadro.jpeg"_s), cuadro);
        escribirArchivo(fotos.filePath(u"carga.jpg"_s), fondoCarga);
        const QByteArray fondoSeleccion = e.skin().descripcion().Objeto(u"imgFondoSeleccion"_s)->imagen.datos();

        const QColor rojo(0xE0, 0x10, 0x10), azul(0x10, 0x20, 0xF0);
        editar<TfrmSkinBloqueo>(e, &TfrmEditor::actPreviewBloqueoExecute, [&](TfrmSkinBloqueo& v) {
            QCOMPARE(v.geometry(), QRect(0, 0, 1024, 768));
            fijar(v, u"edtIntroducirUsuario"_s, u"Left"_s, 401);
            fijar(v, u"edtIntroducirUsuario"_s, u"Width"_s, 250);
            fijar(v, u"edtIntroducirUsuario"_s, u"Font.Size"_s, 20);
            fijar(v, u"edtIntroducirUsuario"_s, u"Font.Name"_s, u"DejaVu Serif"_s);
            fijar(v, u"edtIntroducirUsuario"_s, u"Color"_s, rojo);
            fijar(v, u"jvlblAceptar"_s, u"ShadowColor"_s, azul);
            fijar(v, u"jvlblAceptar"_s, u"ShadowSize"_s, 3);
            fijar(v, u"jvlblAceptar"_s, u"Font.Italic"_s, true);
            fijar(v, u"jvlblAceptar"_s, u"Font.Color"_s, rojo);
            QVERIFY(v.CambiarImagenDesde(v.imagenFondo(), fotos.filePath(u"bloqueo.png"_s)));
        });
        editar<TfrmSkinSeleccion>(e, &TfrmEditor::actPreviewSelecExecute, [&](TfrmSkinSeleccion& v) {
            fijar(v, u"jvlblJuegos"_s, u"Top"_s, 170);
            fijar(v, u"jvlblJuegos"_s, u"Font.Bold"_s, false);
            fijar(v, u"lvwApps"_s, u"Color"_s, azul);
            QVERIFY(v.CambiarImagenDesde(v.imagenSegunda(), fotos.filePath(u"cuadro.jpeg"_s)));
        });
        editar<TfrmSkinCarga>(e, &TfrmEditor::actPreviewCargaExecute, [&](TfrmSkinCarga& v) {
            QVERIFY(v.CambiarImagenDesde(v.imagenFondo(), fotos.filePath(u"carga.jpg"_s)));
        });
        QVERIFY(e.bloqueoEditado() && e.seleccionEditado() && e.cargaEditado());
        QVERIFY(e.hayCambios());
        e.edtNombre->setText(u"Verano Ñandú"_s);

        const QString destino = t.base->CarpetaSkins() + u"/Verano"_s;
        QString aviso;
        responderCaja(&aviso);
        QVERIFY(e.Guardar(destino));
        QCOMPARE(aviso, u"Guardado con éxito."_s);
        QVERIFY(e.archivoActual().isEmpty());
        QVERIFY(!e.actSkinGuardar->isEnabled());
        const QString res = destino + u".res"_s;
        QVERIFY(QFileInfo(res).isFile());

        // The reader: the empty entry, the four pictures in the order of
        // their objects with the bytes that were chosen, skin.ini last; and
        // the module written again is the same file.
        const QByteArray bytes = leerArchivo(res);
        TResModule m;
        m.Leer(bytes, res);
        QVERIFY(m.entradaVacia());
        QStringList nombres;
        for (const TEntradaRecurso& en : m.entradas())
            nombres << en.tipo + u' ' + en.nombre;
        QCOMPARE(nombres, (QStringList{u".JPG FONDOBLO.JPG"_s, u".JPG CUADRO.JPG"_s, u".JPG FONDOSEL.JPG"_s,
                                       u".JPG FONDOCAR.JPG"_s, u".INI SKIN.INI"_s}));
        QCOMPARE(m.entradas()[0].datos, fondoBloqueo);
        QCOMPARE(m.entradas()[1].datos, cuadro);
        QCOMPARE(m.entradas()[2].datos, fondoSeleccion);
        QCOMPARE(m.entradas()[3].datos, fondoCarga);
        QCOMPARE(m.Escribir(), bytes);

        // The client, in a program folder of its own.
        Cliente c(res);
        QCOMPARE(c.skin->Titulo(), u"Verano Ñandú"_s);
        QCOMPARE(c.temp(u"fondoblo.jpg"_s), fondoBloqueo);
        QCOMPARE(c.temp(u"cuadro.jpg"_s), cuadro);
        QCOMPARE(c.temp(u"fondocar.jpg"_s), fondoCarga);
        QCOMPARE(c.temp(u"fondosel.jpg"_s), fondoSeleccion);

        TframeSkinBloqueo bloqueo;
        AplicarSkin(*c.skin, bloqueo);
        QLineEdit* usuario = bloqueo.edtIntroducirUsuario();
        QCOMPARE(usuario->geometry(), QRect(401, 273, 250, 29));
        QCOMPARE(usuario->font().pixelSize(), PuntosAPixeles(20));
        QCOMPARE(usuario->font().family(), u"DejaVu Serif"_s);
        QCOMPARE(usuario->palette().color(QPalette::Active, QPalette::Base), rojo);
        // What was not touched comes back as the default skin has it.
        QCOMPARE(bloqueo.edtIntroducirPassword()->geometry(), QRect(332, 348, 233, 29));
        QCOMPARE(bloqueo.edtIntroducirPassword()->font().pixelSize(), PuntosAPixeles(14));
        auto* aceptar = bloqueo.control<TEtiquetaSombra>(u"jvlblAceptar"_s);
        QCOMPARE(aceptar->colorSombra(), azul);
        QCOMPARE(aceptar->tamanoSombra(), 3);
        QVERIFY(aceptar->font().italic() && aceptar->font().bold());
        QCOMPARE(aceptar->palette().color(QPalette::Active, QPalette::WindowText), rojo);
        QCOMPARE(bloqueo.control<TImagen>(u"imgFondoBloqueo"_s)->imagen(), QImage::fromData(fondoBloqueo));

        TframeSkinSeleccion menu;
        AplicarSkin(*c.skin, menu);
        QCOMPARE(menu.control(u"jvlblJuegos"_s)->y(), 170);
        QVERIFY(!menu.control(u"jvlblJuegos"_s)->font().bold());
        QCOMPARE(menu.lvwApps()->palette().color(QPalette::Active, QPalette::Base), azul);
        QCOMPARE(menu.control<TImagen>(u"imgCuadroImg"_s)->imagen(), QImage::fromData(cuadro));
        TframeSkinCarga carga;
        AplicarSkin(*c.skin, carga);
        QCOMPARE(carga.imgFondoCarga()->imagen(), QImage::fromData(fondoCarga));
    }

    // On a screen wider than 1024 the frames are scaled; what is saved is
    // in the skin's own 1024-pixel units, so the client scales it once.
    void pantallaEscalada() {
        Editor t(1280, 1024);
        TfrmEditor& e = t.abrir(t.paquete);
        editar<TfrmSkinBloqueo>(e, &TfrmEditor::actPreviewBloqueoExecute, [&](TfrmSkinBloqueo& v) {
            QWidget* usuario = v.frame()->control(u"edtIntroducirUsuario"_s);
            QCOMPARE(usuario->x(), 415);  // 332 * 1.25
            // The inspector speaks the skin's units: what it shows is saved.
            v.ComponenteClick(usuario);
            QCOMPARE(v.propiedades()->Valor(u"Left"_s).toInt(), 332);
            QCOMPARE(v.propiedades()->Valor(u"Font.Size"_s).toInt(), 14);
            fijar(v, u"edtIntroducirUsuario"_s, u"Left"_s, 400);
            fijar(v, u"edtIntroducirUsuario"_s, u"Font.Size"_s, 20);
            QCOMPARE(usuario->x(), 500);
            QCOMPARE(v.propiedades()->Valor(u"Left"_s).toInt(), 400);
            QCOMPARE(v.propiedades()->Valor(u"Width"_s).toInt(), 233);
        });
        responderCaja(nullptr);
        QVERIFY(e.Guardar());
        Cliente c(t.paquete);
        const TSkinObjeto* usuario = c.skin->descripcion().Objeto(u"edtIntroducirUsuario"_s);
        QCOMPARE(usuario->left, 400);
        QCOMPARE(QRect(usuario->left, usuario->top, usuario->width, usuario->height), QRect(400, 273, 233, 29));
        QCOMPARE(usuario->fuente.tamano, 20);
        const TSkinObjeto* numero = c.skin->descripcion().Objeto(u"jvlblNumTerminal"_s);
        QCOMPARE(QRect(numero->left, numero->top, numero->width, numero->height), QRect(287, 512, 446, 61));
    }

    void imagenRechazada_data() {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QString>("mensaje");
        QImage ancha(5000, 8, QImage::Format_RGB32);
        ancha.fill(Qt::white);
        QByteArray enorme = imagenDeLargo(QSize(16, 16), Qt::red, "JPG", 0);
        enorme.append(QByteArray(TSkinIni::kImagenMaxBytes, '\0'));
        QTest::newRow("no es una imagen") << QByteArray("esto no es una imagen\n") << u"no es una imagen válida."_s;
        QTest::newRow("vacío") << QByteArray() << u"no es una imagen válida."_s;
        QTest::newRow("cortada") << imagenDeLargo(QSize(16, 16), Qt::red, "PNG", 0).left(60)
                                 << u"no es una imagen válida."_s;
        QTest::newRow("más de 8 MB") << enorme << u"el límite es de 8 MB y 4096 x 4096 píxeles."_s;
        QTest::newRow("más de 4096 píxeles") << codificar(ancha, "PNG") << u"el límite es de 8 MB"_s;
    }
    void imagenRechazada() {
        QFETCH(QByteArray, datos);
        QFETCH(QString, mensaje);
        Editor t;
        TfrmEditor& e = t.abrir(t.paquete);
        QTemporaryDir dir;
        const QString archivo = dir.filePath(u"foto.jpg"_s);
        escribirArchivo(archivo, datos);
        const QByteArray antes = e.skin().descripcion().Objeto(u"imgFondoBloqueo"_s)->imagen.datos();
        editar<TfrmSkinBloqueo>(e, &TfrmEditor::actPreviewBloqueoExecute, [&](TfrmSkinBloqueo& v) {
            const QImage enPantalla = v.imagenFondo()->imagen();
            QString visto, pregunta;
            // A click on the background asks first, then offers the picture dialog.
            responderCaja(&pregunta, QMessageBox::Yes);
            responderCaja(&visto);
            ResponderModal<QFileDialog>([&](QFileDialog& d) {
                d.selectFile(archivo);
                static_cast<QDialog&>(d).accept();
            });
            v.ComponenteClick(v.imagenFondo());
            QCOMPARE(pregunta, TfrmSkin::TextoCambiarImagen(u"imgFondoBloqueo"_s));
            QVERIFY2(visto.contains(mensaje), qPrintable(visto));
            QVERIFY2(visto.contains(archivo), qPrintable(visto));
            QCOMPARE(v.imagenFondo()->imagen(), enPantalla);
        });
        QCOMPARE(e.skin().descripcion().Objeto(u"imgFondoBloqueo"_s)->imagen.datos(), antes);
        QVERIFY(!e.hayCambios());
    }

    // A failed save shows why and loses nothing: the old package is whole,
    // no temporary file is left, and the skin stays open with its changes.
    void guardadoFallido_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("escritura cortada") << u"corte"_s;
        QTest::newRow("carpeta que es un archivo") << u"archivo"_s;
        QTest::newRow("carpeta sin permiso") << u"permiso"_s;
    }
    void guardadoFallido() {
        QFETCH(QString, caso);
        if (caso == u"permiso"_s && geteuid() == 0)
            QSKIP("root writes any folder; the other rows cover the failure");
        Editor t;
        TfrmEditor& e = t.abrir(t.paquete);
        // Once in the editor's own form (the default skin carries long
        // picture paths of another machine), a longer title makes a longer
        // package.
        responderCaja(nullptr);
        QVERIFY(e.Guardar());
        e.CargarSkin(t.paquete);
        e.edtNombre->setText(u"Otoño"_s);
        const QString skins = t.base->CarpetaSkins();
        const QByteArray antes = leerArchivo(t.paquete);
        const QStringList archivosAntes = archivosDe(skins);
        QString visto;
        responderCaja(&visto);
        bool ok = true;
        if (caso == u"corte"_s) {
            // The package is cut short by the file size limit of this
            // process, as by a full disk.
            const auto anterior = std::signal(SIGXFSZ, SIG_IGN);
            rlimit viejo{};
            getrlimit(RLIMIT_FSIZE, &viejo);
            rlimit corto = viejo;
            corto.rlim_cur = static_cast<rlim_t>(antes.size());
            setrlimit(RLIMIT_FSIZE, &corto);
            ok = e.Guardar();
            setrlimit(RLIMIT_FSIZE, &viejo);
            std::signal(SIGXFSZ, anterior);
        } else if (caso == u"archivo"_s) {
            escribirArchivo(skins + u"/nota"_s, "no es una carpeta");
            ok = e.Guardar(skins + u"/nota/Otra.res"_s);
        } else {
            QDir().mkpath(skins + u"/cerrada"_s);
            QFile::setPermissions(skins + u"/cerrada"_s, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            ok = e.Guardar(skins + u"/cerrada/Otra.res"_s);
            QCOMPARE(archivosDe(skins + u"/cerrada"_s), QStringList());
            QFile::setPermissions(skins + u"/cerrada"_s,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QVERIFY(!ok);
        QVERIFY2(visto.startsWith(u"No se puede escribir el archivo"_s), qPrintable(visto));
        QCOMPARE(leerArchivo(t.paquete), antes);
        QStringList ahora = archivosDe(skins);
        ahora.removeAll(u"nota"_s);
        QCOMPARE(ahora, archivosAntes);
        QCOMPARE(e.archivoActual(), t.paquete);
        QCOMPARE(e.skin().ruta(), t.paquete);
        QVERIFY(e.hayCambios());
        // The next save goes to the open package and succeeds.
        responderCaja(nullptr);
        QVERIFY(e.Guardar());
        QCOMPARE(Cliente(t.paquete).skin->Titulo(), u"Otoño"_s);
    }

    void preguntaAlCerrar_data() {
        QTest::addColumn<int>("boton");
        QTest::addColumn<bool>("sigueAbierta");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("cancelar") << int(QMessageBox::Cancel) << true << u"XP"_s;
        QTest::newRow("no") << int(QMessageBox::No) << false << u"XP"_s;
        QTest::newRow("sí") << int(QMessageBox::Yes) << false << u"Invierno"_s;
    }
    void preguntaAlCerrar() {
        QFETCH(int, boton);
        QFETCH(bool, sigueAbierta);
        QFETCH(QString, titulo);
        Editor t;
        TfrmEditor& e = t.abrir(t.paquete);
        e.show();
        // Closing without changes asks nothing.
        e.actSkinCerrarExecute();
        QVERIFY(e.archivoActual().isEmpty());
        e.CargarSkin(t.paquete);
        const std::deque<TSkinObjeto> original = e.skin().descripcion().objetos();
        e.edtNombre->setText(u"Invierno"_s);
        QString pregunta;
        ResponderModal<QMessageBox>([&](QMessageBox& m) {
            pregunta = m.text();
            // After a yes, the save's own notice follows.
            if (boton == QMessageBox::Yes)
                responderCaja(nullptr);
            m.button(QMessageBox::StandardButton(boton))->click();
        });
        e.close();
        QCOMPARE(pregunta, u"La skin \"SkinDefault.res\" tiene cambios sin guardar. ¿Desea guardarlos?"_s);
        QCOMPARE(e.isVisible(), sigueAbierta);
        Cliente c(t.paquete);
        QCOMPARE(c.skin->Titulo(), titulo);
        // No screen was opened: every object is written back as it was read.
        const auto& antes = original;
        const auto& despues = c.skin->descripcion().objetos();
        QCOMPARE(despues.size(), antes.size());
        for (size_t i = 0; i < antes.size(); ++i) {
            const TSkinObjeto &a = antes[i], &d = despues[i];
            QCOMPARE(d.nombre, a.nombre);
            QVERIFY2(d.fuente == a.fuente && d.fuenteFx == a.fuenteFx && d.colorFondo == a.colorFondo,
                     qPrintable(a.nombre));
            QCOMPARE(QRect(d.left, d.top, d.width, d.height), QRect(a.left, a.top, a.width, a.height));
            QCOMPARE(d.imagen.datos(), a.imagen.datos());
        }
    }

    // Each screen in editor mode: the property window, the picture dialog
    // offered by a click and by Ctrl+F12, F3 on the menu, preview mode; and
    // the pictures of the main window and of the three screens at 1024x768.
    void pantallas() {
        Editor t;
        TfrmEditor& e = t.abrir(t.paquete);
        e.show();
        const QString salida = carpetaArtefactos();
        QImage escritorio(1024, 768, QImage::Format_RGB32);
        escritorio.fill(QColor(0x3A, 0x6E, 0xA5));
        {
            QPainter p(&escritorio);
            const QPixmap ventana = e.grab();
            p.drawPixmap((1024 - ventana.width()) / 2, (768 - ventana.height()) / 2, ventana);
        }
        QVERIFY(escritorio.save(salida + u"/editor-principal-1024x768.png"_s));

        const QImage muestra = e.frmResources()->imgImagen()->imagen();
        QVERIFY(!muestra.isNull());
        const struct {
            TfrmSkin* ventana;
            QString nombre;
        } pantallas[] = {
            {e.frmSkinCarga(), u"carga"_s}, {e.frmSkinBloqueo(), u"bloqueo"_s}, {e.frmSkinSeleccion(), u"seleccion"_s}};
        for (const auto& p : pantallas) {
            TfrmSkin& v = *p.ventana;
            v.Preparar(e.skin(), muestra);
            v.show();
            QCOMPARE(v.size(), QSize(1024, 768));
            QVERIFY(v.windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(v.modo(), msEditor);

            // F2 lists the frame's controls, sorted; a click selects one.
            QTest::keyClick(&v, Qt::Key_F2);
            QTreeWidget* arbol = v.propiedades()->tvwElementos;
            QVERIFY(v.propiedades()->isVisible());
            QStringList nombres;
            for (int i = 0; i < arbol->topLevelItemCount(); ++i)
                nombres << arbol->topLevelItem(i)->text(0);
            QStringList ordenados = nombres;
            ordenados.sort();
            QCOMPARE(nombres, ordenados);
            QVERIFY(nombres.contains(v.imagenFondo()->objectName()));
            QVERIFY(!nombres.contains(u"marcaSeleccion"_s));

            // A click on the background answered "No": no dialog.
            responderCaja(nullptr, QMessageBox::No);
            QTest::mouseClick(v.imagenFondo(), Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(v.seleccionado(), v.imagenFondo());
            // The picture dialog, from a click on the background and from Ctrl+F12.
            int ofrecido = 0;
            for (int vez = 0; vez < 2; ++vez) {
                ResponderModal<QFileDialog>([&](QFileDialog& d) {
                    ++ofrecido;
                    d.reject();
                });
                if (vez == 0) {
                    // A click asks first; "Sí" offers the dialog.
                    responderCaja(nullptr, QMessageBox::Yes);
                    QTest::mouseClick(v.imagenFondo(), Qt::LeftButton, {}, QPoint(5, 5));
                }
                else
                    QTest::keyRelease(&v, Qt::Key_F12, Qt::ControlModifier);
            }
            QCOMPARE(ofrecido, 2);
            QCOMPARE(v.seleccionado(), v.imagenFondo());
            QCOMPARE(v.propiedades()->Propiedades(), (QStringList{u"Height"_s, u"Left"_s, u"Top"_s, u"Width"_s}));
            QVERIFY(!e.hayCambios());

            if (p.nombre == u"bloqueo"_s) {
                auto* usuario = v.frame()->control(u"edtIntroducirUsuario"_s);
                v.ComponenteClick(usuario);
                QCOMPARE(v.propiedades()->Valor(u"Left"_s).toInt(), 332);
                QCOMPARE(v.propiedades()->Propiedades().size(), 4 + 5 + 1);
                v.ComponenteClick(v.frame()->control(u"jvlblAceptar"_s));
                QVERIFY(v.propiedades()->Propiedades().contains(u"ShadowSize"_s));
                // Out of range or of another kind: refused, nothing changes.
                QVERIFY(!v.propiedades()->FijarPropiedad(u"Width"_s, -5));
                QVERIFY(!v.propiedades()->FijarPropiedad(u"Color"_s, QColor(Qt::red)));
            }
            if (p.nombre == u"seleccion"_s) {
                auto& s = static_cast<TfrmSkinSeleccion&>(v);
                QWidget* cuadro = s.frameSkinSeleccion->control(u"imgCuadroImg"_s);
                QVERIFY(cuadro->isVisible());
                QTest::keyClick(&v, Qt::Key_F3);
                QVERIFY(!cuadro->isVisible());
                QTest::keyClick(&v, Qt::Key_F3);
                QVERIFY(cuadro->isVisible());
                QCOMPARE(s.frameSkinSeleccion->control<TImagen>(u"imgImagen"_s)->imagen(), muestra);
            }
            v.propiedades()->hide();
            QVERIFY(v.grab().toImage().save(salida + u"/editor-%1-1024x768.png"_s.arg(p.nombre)));

            // Preview mode: clicks reach the controls as in the client and
            // select nothing.
            QWidget* antes = v.seleccionado();
            QTest::keyClick(&v, Qt::Key_F5);
            QCOMPARE(v.modo(), msPreview);
            QVERIFY(!v.propiedades()->isVisible());
            QVERIFY(!v.findChild<QFrame*>(u"marcaSeleccion"_s)->isVisible());
            if (p.nombre == u"bloqueo"_s) {
                auto* usuario = static_cast<TfrmSkinBloqueo&>(v).frameSkinBloqueo->edtIntroducirUsuario();
                QTest::mouseClick(usuario, Qt::LeftButton);
                QCOMPARE(v.seleccionado(), antes);
            }
            QTest::keyClick(&v, Qt::Key_F5);
            QCOMPARE(v.modo(), msEditor);
            v.close();
        }
    }
};

int main(int argc, char** argv) {
    // The file dialogs keep their state in Qt's own settings file: a
    // scratch one, not the user's.
    QTemporaryDir configuracion;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuracion.path()));
    QApplication app(argc, argv);
    PruebaEditor prueba;
    return QTest::qExec(&prueba, argc, argv);
}
#include "prueba_editor.moc"
