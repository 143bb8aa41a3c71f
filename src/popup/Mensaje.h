#pragma once
// The administrator's message: one window that shows the text the terminal
// was sent, stays above all other windows and asks for attention until the
// customer closes it (Escape, or the window's close button).
#include "platform/ModoMostrar.h"
#include "platform/Ventanas.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace qv {

class Ventanas;

class Mensaje : public QWidget {
    Q_OBJECT
public:
    // ventanas: the platform's window service (attention, topmost); may be null.
    explicit Mensaje(const QString& texto, Ventanas* ventanas = nullptr, QWidget* padre = nullptr);

    // Shows the window in the mode the terminal asked for: minimised, it
    // flashes in the taskbar until the customer opens it; any other mode
    // opens it normally, since a message that cannot be seen has no use.
    void Mostrar(ModoMostrar modo);

    QPlainTextEdit* txt_Mensaje() const { return txt_; }
    QTimer& tmrFlashWindow() { return tmrFlashWindow_; }
    bool Parpadeando() const { return parpadeo_; }
    bool Encima() const { return encima_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void AlternarParpadeo();
    void AlternarEncima();
    void Parpadear();

    Ventanas* ventanas_;
    QPlainTextEdit* txt_;
    QTimer tmrFlashWindow_;
    bool parpadeo_ = false;
    bool encima_ = false;
    bool cargado_ = false;
};

// The message as the program was started with it. The terminal passes the
// whole text as one argument; a person typing several gets them joined by
// single blanks. Qt never parses these (see main.cpp).
QString MensajeDeArgumentos(int argc, const char* const* argv);

}  // namespace qv
