// qveditor: the skin editor. Until the editor itself is built it opens the
// given skin package's preview read-only, so the configuration dialog's
// "edit" button has a program to start.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"qveditor"_s);
    const QStringList args = QApplication::arguments();
    const QString skin = args.size() > 1 ? args.at(1) : QString();
    QWidget ventana;
    ventana.setWindowTitle(u"Editor de skins"_s);
    auto* capa = new QVBoxLayout(&ventana);
    auto* texto = new QLabel(&ventana);
    texto->setText(skin.isEmpty() ? u"No se ha indicado ninguna skin."_s
                                  : u"Skin: %1%2"_s.arg(QFileInfo(skin).fileName(),
                                                        QFileInfo::exists(skin) ? QString() : u" (no existe)"_s));
    capa->addWidget(texto);
    ventana.resize(420, 120);
    ventana.show();
    return QApplication::exec();
}
