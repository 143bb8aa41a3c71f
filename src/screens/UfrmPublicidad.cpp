/*
 * Shows the screen saver's advertising full screen. The constructor builds a black frameless
 * window with a disabled background panel, starts a single-shot grace timer that makes closing by
 * key or mouse move possible, and a repeating timer that polls the cursor. Mostrar picks the
 * content by kind, adds a page widget or a picture to the panel, then covers the screen.
 * eventFilter and comprobarRaton close only once puedeCerrar_ is set, while clicks and
 * CerrarPublicidad set it themselves. The Flash notice flag is shared by every window in the
 * process.
 */
#include "screens/UfrmPublicidad.h"

#include "base/Utilidades.h"
#include "screens/NavegadorPublicidad.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// Shared by all windows; set on the first kind-3 Mostrar and cleared only by olvidarAvisoFlash.
bool avisoFlashDado = false;

// Decides by suffix, ignoring case: "Anuncio.HTM" is a page, "foto.png" goes to mostrarImagen.
bool esPagina(const QString& archivo) {
    const QString ext = QFileInfo(archivo).suffix().toLower();
    return ext == u"html"_s || ext == u"htm"_s || ext == u"xhtml"_s || ext == u"svg"_s;
}
}  // namespace

void TfrmPublicidad::olvidarAvisoFlash() { avisoFlashDado = false; }

TfrmPublicidad::TfrmPublicidad(const EntornoVentanas& entorno, int tipo, int minutos, QString ruta, Opciones opciones)
    : TfrmBase(entorno), tipo_(tipo), minutos_(minutos), ruta_(std::move(ruta)), opciones_(std::move(opciones)) {
    setWindowTitle(u"Publicidad"_s);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(u"qv--TfrmPublicidad{background:black;}"_s);
    setCursor(Qt::BlankCursor);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    pnlFondo = new QWidget(this);
    pnlFondo->setObjectName(u"pnlFondo"_s);
    pnlFondo->setStyleSheet(u"background:black;"_s);
    // The page is only looked at: input goes to the window, which closes.
    pnlFondo->setEnabled(false);
    capa->addWidget(pnlFondo);
    auto* capaFondo = new QVBoxLayout(pnlFondo);
    capaFondo->setContentsMargins(0, 0, 0, 0);

    tmrCerrarForm = new QTimer(this);
    tmrCerrarForm->setSingleShot(true);
    tmrCerrarForm->setInterval(kGracia);
    // Until this fires, key presses and mouse moves are ignored; clicks are not.
    connect(tmrCerrarForm, &QTimer::timeout, this, [this] { puedeCerrar_ = true; });
    tmrCerrarForm->start();
    // The reference point is taken once, here; each poll compares against it, not against the
    // previous poll, so drift during the grace period counts once it ends.
    raton_ = QCursor::pos();
    tmrRaton = new QTimer(this);
    tmrRaton->setInterval(kSondeoRaton);
    connect(tmrRaton, &QTimer::timeout, this, &TfrmPublicidad::comprobarRaton);
    tmrRaton->start();
}

TfrmPublicidad::~TfrmPublicidad() {
    if (alDestruir)
        std::exchange(alDestruir, nullptr)();
}

void TfrmPublicidad::Mostrar() {
    // A kind other than 2 or 3 gets no content and shows black.
    if (tipo_ == 2) {
        if (QFileInfo(ruta_).isFile())
            mostrarPagina(ruta_);
    } else if (tipo_ == 3) {
        if (!avisoFlashDado) {
            avisoFlashDado = true;
            RegistrarEnLog(
                opciones_.sustituto.isEmpty()
                    ? u"El salvapantallas no puede reproducir la animación Flash \"%1\": este sistema no "
                      u"tiene reproductor de Flash. Indique en \"PublicidadImagen\" de Config.ini una "
                      u"imagen o página que la sustituya."_s.arg(ruta_)
                    : u"El salvapantallas no puede reproducir la animación Flash \"%1\": este sistema no "
                      u"tiene reproductor de Flash; se muestra \"%2\" en su lugar."_s.arg(ruta_, opciones_.sustituto));
        }
        const QString& s = opciones_.sustituto;
        // A substitute that is empty or missing on disk leaves the window black.
        if (!s.isEmpty() && QFileInfo(s).isFile()) {
            if (esPagina(s))
                mostrarPagina(s);
            else
                mostrarImagen(s);
        }
    }
    setGeometry(RectPantalla());
    show();
    raise();
    activateWindow();
}

void TfrmPublicidad::mostrarPagina(const QString& archivo) {
    // When no page widget is returned, contenido_ stays empty and the window stays black.
    if (QWidget* w =
            crearNavegadorPublicidad(pnlFondo, QFileInfo(archivo).absoluteFilePath(), opciones_.redPermitida)) {
        pnlFondo->layout()->addWidget(w);
        contenido_ = u"pagina"_s;
    }
}

void TfrmPublicidad::mostrarImagen(const QString& archivo) {
    const QPixmap imagen(archivo);
    if (imagen.isNull())
        return;
    auto* l = new QLabel(pnlFondo);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(u"background:black;"_s);
    const QSize area = RectPantalla().size();
    // Pictures are only shrunk: 1920x1200 on a 1920x1080 area becomes 1728x1080, keeping its
    // ratio; a smaller picture is shown at its own size, centred.
    l->setPixmap(imagen.size().width() > area.width() || imagen.size().height() > area.height()
                     ? imagen.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : imagen);
    pnlFondo->layout()->addWidget(l);
    contenido_ = u"imagen"_s;
}

void TfrmPublicidad::CerrarPublicidad() {
    // Lets the window close even inside the grace period.
    puedeCerrar_ = true;
    close();
}

void TfrmPublicidad::comprobarRaton() {
    if (!puedeCerrar_)
        return;
    const QPoint p = QCursor::pos();
    // Either axis past 2 pixels closes: (100,100) to (103,100) closes, to (102,102) does not.
    if (qAbs(p.x() - raton_.x()) > kMargenRaton || qAbs(p.y() - raton_.y()) > kMargenRaton) {
        // Polling stops so a later tick cannot close the window again.
        tmrRaton->stop();
        close();
    }
}

bool TfrmPublicidad::eventFilter(QObject* objeto, QEvent* evento) {
    // The saver covers the whole screen, and the lock screen may hold the
    // keyboard and pointer: any input the program gets is meant for it.
    switch (evento->type()) {
        // During the grace period a key is swallowed without closing.
        case QEvent::KeyPress:
            if (puedeCerrar_)
                close();
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return true;
        // A click closes at once, grace period or not.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            puedeCerrar_ = true;
            close();
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        default:
            break;
    }
    return TfrmBase::eventFilter(objeto, evento);
}

}  // namespace qv
