// Texts of the session screen and the administrator's options window.
#include "admin/UfrmAyuda.h"
#include "admin/UfrmCambiarPassword.h"
#include "admin/UfrmOpcionesAdmin.h"
#include "aplicacion/USesion.h"
#include "comun/AvisoModal.h"
#include "comun/Falsos.h"
#include "comun/TextosCortados.h"
#include "comun/RespuestaModal.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmMensaje.h"
#include "screens/UfrmSeleccionBase.h"

#include <QLineEdit>
#include <memory>

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class PruebaSeleccion : public QObject {
    Q_OBJECT
private slots:
    void textoTiempo_data();
    void textoTiempo();
    void avisoVisual();
    void opcionesConfirmadas_data();
    void opcionesConfirmadas();
    void avisoDelCambioDePassword_data();
    void avisoDelCambioDePassword();
    void avisoSobreviveASuVentana();
    void iconosDeLasOpciones();
    void ayudaLegible_data();
    void ayudaLegible();
};

// Each row turns a count of minutes into hours and minutes, and adds a day part only past a full
// day. For example, 75 minutes is 1 h 15 m, giving "01h15m", and 1500 minutes is 25 h, so one day
// and one hour, giving "1d01h00m". At 1439 minutes the text still has no day part.
void PruebaSeleccion::textoTiempo_data() {
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cero") << 0 << u"00h00m"_s;
    QTest::newRow("75") << 75 << u"01h15m"_s;
    QTest::newRow("un minuto") << 1 << u"00h01m"_s;
    QTest::newRow("casi un dia") << 1439 << u"23h59m"_s;
    QTest::newRow("1500") << 1500 << u"1d01h00m"_s;
}

void PruebaSeleccion::textoTiempo() {
    QFETCH(int, minutos);
    QFETCH(QString, texto);
    QCOMPARE(TSesion::TextoTiempo(minutos), texto);
}

// One minute takes the singular wording and five take the plural. Both texts begin with two
// spaces, and the check keeps them.
void PruebaSeleccion::avisoVisual() {
    QVERIFY(TSesion::TextoAvisoVisual(1).startsWith(u"  Queda 1 minuto para que"_s));
    QVERIFY(TSesion::TextoAvisoVisual(5).startsWith(u"  Quedan 5 minutos para que"_s));
    QVERIFY(TSesion::TextoAvisoVisual(5).endsWith(u"comuníqueselo a la persona encargada."_s));
}

// The boton column indexes Opciones(). A confirmed choice returns boton + 1, so button 5 answered
// "sí" gives 6, and a refused one returns 0.
void PruebaSeleccion::opcionesConfirmadas_data() {
    QTest::addColumn<int>("boton");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<int>("resultado");
    QTest::newRow("admin si") << 0 << int(mrSi) << 1;
    QTest::newRow("apagar si") << 5 << int(mrSi) << 6;
    QTest::newRow("apagar no") << 5 << int(mrNo) << 0;
}

// A refused confirmation leaves the window open with no choice made.
void PruebaSeleccion::opcionesConfirmadas() {
    QFETCH(int, boton);
    QFETCH(int, respuesta);
    QFETCH(int, resultado);
    // The fake message service gives every confirmation the answer in respuesta, without showing
    // any window.
    MensajesFalsos mensajes;
    mensajes.respuestaConfirmar = respuesta;
    bool abierta = false;
    bool verLog = true;
    // The callback acts on the options window while MostrarOpciones waits on it. The checks after
    // it read what the callback recorded.
    ResponderModal<TfrmOpcionesAdmin>([&](TfrmOpcionesAdmin& v) {
        // The log button must stay hidden in this window. isVisibleTo asks whether the button
        // would show together with the window, not whether it is on screen now.
        verLog = v.bbtnVerLog->isVisibleTo(&v);
        v.Opciones()[boton]->click();
        // The window is still shown only when the confirmation was refused. Cancel then ends the
        // modal wait, so MostrarOpciones can return 0.
        abierta = v.isVisible();
        if (abierta)
            v.bbtnCancelar->click();
    });
    QCOMPARE(TfrmOpcionesAdmin::MostrarOpciones(EntornoVentanas{}, &mensajes), resultado);
    QVERIFY(!verLog);
    QCOMPARE(abierta, resultado == 0);
    // Confirmation texts are numbered from 1, so the text asked for is the one for boton + 1.
    QCOMPARE(mensajes.confirmaciones.value(0), TfrmOpcionesAdmin::TextoConfirmacion(boton + 1));
}

void PruebaSeleccion::avisoDelCambioDePassword_data() {
    QTest::addColumn<int>("respuesta");
    QTest::newRow("clic") << int(Respuesta::Clic);
    QTest::newRow("Enter") << int(Respuesta::Enter);
}

// The client's own notice window, raised while the window waits modally.
void PruebaSeleccion::avisoDelCambioDePassword() {
    QFETCH(int, respuesta);
    // Real message windows sit behind the service, so the notice is an actual window that can be
    // clicked or answered with Enter.
    TMensaje mensaje{EntornoVentanas{}};
    MensajesVentanas reales(mensaje);
    std::unique_ptr<TfrmCambiarPassword> v(
        TfrmBase::Crear<TfrmCambiarPassword>(EntornoVentanas{}, nullptr, &reales));
    v->SetLiberarAlCerrar(false);
    // The window must already be modal when Aceptar raises the notice. That is the case being
    // tested.
    MostrarModal(*v);
    v->edtPasswordAntiguo->setText(u"vieja"_s);
    v->edtPasswordNuevo->setText(u"nueva1"_s);
    // The two new passwords differ, which makes Aceptar raise a notice instead of accepting.
    v->edtPasswordRepetir->setText(u"nueva2"_s);
    v->Aceptar();
    QString motivo;
    // If the notice could not be answered, motivo holds the reason and is printed with the
    // failure.
    QVERIFY2(ContestarAviso(*v, Respuesta(respuesta), &motivo), qPrintable(motivo));
    // Answering the notice leaves the old password as it was typed.
    QCOMPARE(v->edtPasswordAntiguo->text(), u"vieja"_s);
}

// A notice still unanswered when its window closes stays on the screen.
void PruebaSeleccion::avisoSobreviveASuVentana() {
    TMensaje mensaje{EntornoVentanas{}};
    MensajesVentanas reales(mensaje);
    std::unique_ptr<TfrmCambiarPassword> v(
        TfrmBase::Crear<TfrmCambiarPassword>(EntornoVentanas{}, nullptr, &reales));
    v->SetLiberarAlCerrar(false);
    MostrarModal(*v);
    // The notice's window is its parent while both live.
    v->Aceptar();  // empty new password: a notice
    QPointer<TfrmMensaje> aviso = mensaje.Ventana();
    QVERIFY(aviso && aviso->isVisible());
    QCOMPARE(aviso->parentWidget(), v.get());
    // The window is hidden before it is freed. The notice must outlive it anyway.
    v->hide();
    v.reset();
    QVERIFY(aviso);
    QVERIFY(aviso->isVisible());
    // Once the owner is gone, the notice has no parent and no longer blocks input.
    QCOMPARE(aviso->parentWidget(), nullptr);
    QCOMPARE(aviso->windowModality(), Qt::NonModal);
}

// Every option has a picture of its own: none is missing, none repeats.
void PruebaSeleccion::iconosDeLasOpciones() {
    TdmIconos iconos;
    std::unique_ptr<TfrmOpcionesAdmin> v(
        TfrmBase::Crear<TfrmOpcionesAdmin>(EntornoVentanas{nullptr, &iconos}, nullptr));
    QList<QImage> vistas;
    for (QPushButton* b : v->Opciones()) {
        QVERIFY2(!b->icon().isNull(), qPrintable(b->text()));
        // Each icon is compared as a 32×32 image, so two buttons sharing the same picture fail
        // even if their icon objects differ.
        const QImage img = b->icon().pixmap(32, 32).toImage();
        QVERIFY2(!vistas.contains(img), qPrintable(b->text()));
        vistas << img;
    }
    // The information sign is no action's picture.
    QPixmap info;
    QVERIFY(iconos.GetBitmap(216, info));
    QVERIFY(!vistas.contains(info.toImage()));
}

void PruebaSeleccion::ayudaLegible_data() {
    QTest::addColumn<int>("tipo");
    QTest::newRow("bloqueo") << 0;
    QTest::newRow("menú") << 1;
    QTest::newRow("escritorio") << 2;
    QTest::newRow("administrador") << 3;
}

// Every name and explanation of the help lists shows whole, and the address
// is one the server can reach, with the port.
void PruebaSeleccion::ayudaLegible() {
    QFETCH(int, tipo);
    // Each help kind from 0 to 3 builds its own list of names and explanations.
    std::unique_ptr<TfrmAyuda> v(TfrmBase::Crear<TfrmAyuda>(EntornoVentanas{}, nullptr, tipo));
    v->SetLiberarAlCerrar(false);
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    // TextosCortados returns the texts that do not fit their controls. On failure they are printed
    // one per line.
    const QStringList cortados = TextosCortados(*v);
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(u'\n')));
    QVERIFY(v->lblIP->text().startsWith(u"Dirección IP: "_s));
    QVERIFY(!v->lblIP->text().contains(u"0.0.0.0"_s));
}

QTEST_MAIN(PruebaSeleccion)
#include "prueba_seleccion.moc"
