// The input service's decisions that need no X server: where the lock goes
// in the stacking order, when a session cannot hold a lock at all, and what
// the simulated platform writes for the hold.
#include "comun/CarpetaPrueba.h"
#include "platform/linux/EntradaX.h"
#include "platform/linux/PilaX.h"
#include "platform/simulada/Diario.h"
#include "platform/simulada/EntradaSimulada.h"

#include <QtTest>

using namespace qv;

// Registering both types lets the QTest data columns in pila_data hold a whole stack and its
// expected result.
Q_DECLARE_METATYPE(QList<NivelPila>)
Q_DECLARE_METATYPE(ArreglosPila)

class PruebaEntrada : public QObject {
    Q_OBJECT

private slots:
    void pila_data();
    void pila();
    void sinBloqueoEnWayland_data();
    void sinBloqueoEnWayland();
    void diarioDelSosten();
};

namespace {
// Bottom to top: id, visible, ours, override-redirect. The lock is 1.
NivelPila n(quint32 id, bool visible, bool propia = false, bool sobrepuesta = false) {
    return NivelPila{id, visible, propia, sobrepuesta};
}
}  // namespace

// Each row gives a stack from bottom to top and the ArreglosPila that arreglarPila must return:
// encimaDe, debajoDe, subir and pedir. For "a window over it", the lock 1 is at the bottom under
// the visible windows 5 and 6. The expected encimaDe is 6, the topmost visible window that is not
// ours. An empty ArreglosPila means nothing has to move.
void PruebaEntrada::pila_data() {
    QTest::addColumn<QList<NivelPila>>("pila");
    QTest::addColumn<ArreglosPila>("esperado");
    QTest::newRow("already on top") << QList<NivelPila>{n(5, true), n(1, true, true)} << ArreglosPila{};
    QTest::newRow("a window over it") << QList<NivelPila>{n(1, true, true), n(5, true), n(6, true)}
                                      << ArreglosPila{6, 0, {}, {}};
    QTest::newRow("hidden or off-screen windows above do not count")
        << QList<NivelPila>{n(5, true), n(1, true, true), n(6, false), n(7, false, false, true)} << ArreglosPila{};
    QTest::newRow("our dialog above stays above")
        << QList<NivelPila>{n(5, true), n(1, true, true), n(8, true, true)} << ArreglosPila{};
    // Our dialog 9 is not counted here, so the lock only has to go above 5, the highest window
    // that is not ours.
    QTest::newRow("another window over the lock, our dialog over both")
        << QList<NivelPila>{n(1, true, true), n(5, true), n(9, true, true)} << ArreglosPila{5, 0, {}, {}};
    QTest::newRow("our dialog under another window: the lock goes below it, the dialog is asked up")
        << QList<NivelPila>{n(8, true, true), n(5, true), n(9, true, true), n(1, true, true)}
        << ArreglosPila{0, 8, {}, {8}};
    QTest::newRow("the window manager keeps our dialog under a panel")
        << QList<NivelPila>{n(4, true), n(1, true, true), n(8, true, true), n(5, true)} << ArreglosPila{0, 0, {}, {8}};
    QTest::newRow("the lock under another window, our dialog above that")
        << QList<NivelPila>{n(1, true, true), n(6, true), n(8, true, true), n(5, true)} << ArreglosPila{0, 8, {}, {8}};
    QTest::newRow("override-redirect over the lock, our popup under it")
        << QList<NivelPila>{n(1, true, true), n(8, true, true, true), n(6, true, false, true), n(9, true, true)}
        << ArreglosPila{6, 0, {8}, {}};
    // With no lock in the stack, nothing is asked of it, even though other windows are present.
    QTest::newRow("lock not in the list") << QList<NivelPila>{n(5, true), n(6, true)} << ArreglosPila{};
}

void PruebaEntrada::pila() {
    QFETCH(QList<NivelPila>, pila);
    QFETCH(ArreglosPila, esperado);
    // The 1 passed here is the lock id used in every row built with n.
    const ArreglosPila r = arreglarPila(pila, 1);
    // Comparing field by field means a failing row reports which of the four fields differs.
    QCOMPARE(r.encimaDe, esperado.encimaDe);
    QCOMPARE(r.debajoDe, esperado.debajoDe);
    QCOMPARE(r.subir, esperado.subir);
    QCOMPARE(r.pedir, esperado.pedir);
}

void PruebaEntrada::sinBloqueoEnWayland_data() {
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("puede");
    QTest::newRow("X11 session") << QByteArray("x11") << QByteArray() << true;
    QTest::newRow("no session type") << QByteArray() << QByteArray() << true;
    QTest::newRow("Wayland session") << QByteArray("wayland") << QByteArray("wayland-0") << false;
    // A Wayland display variable alone is enough to refuse, whatever the session type says.
    QTest::newRow("Wayland display only") << QByteArray("tty") << QByteArray("wayland-1") << false;
    // A session type alone, even capitalised and with no display, is also expected to refuse.
    QTest::newRow("session type only") << QByteArray("Wayland") << QByteArray() << false;
}

void PruebaEntrada::sinBloqueoEnWayland() {
    QFETCH(QByteArray, tipo);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, puede);
    // An empty reason is read as "can hold a lock". A refusal has to point the user to an X11
    // session, which is checked below.
    const QString motivo = EntradaX::motivoSinBloqueo(tipo, wayland);
    QCOMPARE(motivo.isEmpty(), puede);
    if (!puede)
        QVERIFY(motivo.contains(QStringLiteral("X11")) && motivo.contains(QStringLiteral("GNOME sobre Xorg")));
}

void PruebaEntrada::diarioDelSosten() {
    prueba::CarpetaPrueba carpeta;
    Diario d(carpeta.diario());
    EntradaSimulada e(d);
    // The calls below test that the journal follows changes in the hold, not every call. A
    // repeated sostener and a repeated soltar each add no line, so six calls give three lines.
    e.soltarBloqueo();  // nothing held: nothing to write
    e.sostenerBloqueo(42);
    e.sostenerBloqueo(42);  // shown again without hiding: still one hold
    e.soltarBloqueo();
    e.soltarBloqueo();
    e.sostenerBloqueo(7);
    QCOMPARE(carpeta.lineasDiario(),
             (QStringList{QStringLiteral("entrada\tsostener\t42"), QStringLiteral("entrada\tsoltar"),
                          QStringLiteral("entrada\tsostener\t7")}));
    // The simulated platform always allows a lock, so it gives no reason to refuse.
    QVERIFY(e.motivoSinBloqueo().isEmpty());
}

// QTEST_GUILESS_MAIN runs these tests without a GUI application, since none of them needs a
// display.
QTEST_GUILESS_MAIN(PruebaEntrada)
#include "prueba_entrada.moc"
