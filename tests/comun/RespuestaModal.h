#pragma once
// The one way tests answer a window that the code under test runs modally
// (exec()): the answer waits for the next modal window of the given class
// and runs inside its event loop, as a person's clicks would. The code keeps
// no hook of its own for tests. For window programs only (QtWidgets).
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qv::prueba {

// Answers the next modal window that is a T; windows of other classes that
// are modal meanwhile are left alone.
template <class T = QWidget>
void ResponderModal(std::function<void(T&)> respuesta) {
    auto* espera = new QTimer;
    espera->setInterval(0);
    QObject::connect(espera, &QTimer::timeout, [espera, respuesta = std::move(respuesta)] {
        auto* ventana = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!ventana)
            return;
        espera->stop();
        espera->deleteLater();
        respuesta(*ventana);
    });
    espera->start();
}

}  // namespace qv::prueba
