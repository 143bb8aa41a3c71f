#pragma once
// A notice raised by a window that waits modally must be answerable: it is
// the modal window above that window, and a click on its button or Enter,
// sent through the window system as a person's would be, reach it (a window
// blocked by a modal one drops them). For window programs only (QtWidgets).
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace qv::prueba {

enum class Respuesta { Clic, Enter };

// The window stands in for an exec(): modal to the whole program.
inline void MostrarModal(QWidget& ventana) {
    ventana.hide();  // a shown window changes its modality only when shown again
    ventana.setWindowModality(Qt::ApplicationModal);
    ventana.show();
}

// Answers the notice now above `ventana`; false (with the reason) when it
// is missing, sits elsewhere or does not take the answer.
inline bool ContestarAviso(QWidget& ventana, Respuesta respuesta, QString* motivo) {
    QPointer<QWidget> aviso = QApplication::activeModalWidget();
    auto falla = [motivo](const char* m) {
        *motivo = QString::fromUtf8(m);
        return false;
    };
    if (!aviso || aviso == &ventana)
        return falla("no notice above the window");
    if (aviso->parentWidget() != &ventana)
        return falla("the notice does not belong to the window that raised it");
    if (!aviso->isVisible())
        return falla("the notice is not shown");
    QAbstractButton* boton = nullptr;
    for (QAbstractButton* b : aviso->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->text().remove(u'&') == QStringLiteral("Aceptar"))
            boton = b;
    if (!boton)
        return falla("no \"Aceptar\" on the notice");
    // The window below must not take the keys meant for the notice.
    QTest::keyClick(ventana.windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    if (!ventana.isVisible())
        return falla("Escape reached the window below");
    if (respuesta == Respuesta::Clic) {
        QTest::mouseClick(boton, Qt::LeftButton);
    } else {
        if (QApplication::focusWidget() != boton && aviso->focusWidget() != boton)
            return falla("the notice's button has no focus");
        QTest::keyClick(aviso->windowHandle(), Qt::Key_Return);
    }
    QApplication::processEvents();
    if (aviso && aviso->isVisible())
        return falla("the notice did not take the answer");
    if (!ventana.isVisible())
        return falla("the window below closed");
    return true;
}

}  // namespace qv::prueba
