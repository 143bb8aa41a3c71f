#pragma once
// The administrator's message: one window that shows the text the terminal
// was sent, stays above all other windows and asks for attention until the
// customer closes it (Escape, or the window's close button).
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace qv {

class Ventanas;

class Mensaje : public QWidget {
    Q_OBJECT
public:
    // ventanas: the platform's window service (attention, topmost); may be null.
    explicit Mensaje(const QString& texto, Ventanas* ventanas = nullptr, QWidget* padre = nullptr);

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

// The message from the command line. On Windows the program gets the whole
// argument string as it was given; Linux hands over a list, so the platform's
// shell also puts the string, unchanged, in QV_LINEA_ORDENES. Without it (a
// person starting the program by hand) the arguments are joined by blanks.
QString MensajeDeArgumentos(const QStringList& argumentos, const std::optional<QString>& lineaOrdenes);

}  // namespace qv
