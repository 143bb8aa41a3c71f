// Qt's standard dialogs speak Spanish like the rest of the programs: every
// button and label they draw from Qt's own texts, with the translations the
// programs install at start.
#include "screens/TraduccionesQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Fabrica = std::function<QWidget*()>;
// Registering the factory type lets std::function values travel through QTest's data columns.
Q_DECLARE_METATYPE(Fabrica)

namespace {

// Collects the texts of every button and label that would be visible with the dialog, with '&'
// removed so that "&Aceptar" compares as "Aceptar". Empty texts and hidden children are skipped.
QStringList textos(const QWidget& w) {
    QStringList r;
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&w) && !b->text().isEmpty())
            r << b->text().remove(u'&');
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (l->isVisibleTo(&w) && !l->text().isEmpty())
            r << l->text().remove(u'&');
    return r;
}

// The caller owns the returned box. Only the standard buttons vary from row to row.
QWidget* caja(QMessageBox::StandardButtons botones) {
    return new QMessageBox(QMessageBox::Question, u"Confirmación"_s, u"¿Seguro?"_s, botones);
}

// The non-native dialog is forced because only Qt's own file dialog has child buttons and labels
// to read; a native one draws none that findChildren could see.
QWidget* archivo(QFileDialog::AcceptMode modo) {
    auto* d = new QFileDialog(nullptr, u"Abrir"_s);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(modo);
    return d;
}

}  // namespace

class PruebaTraducciones : public QObject {
    Q_OBJECT
private slots:
    // Without the installed Spanish catalogues every check would fail on English, so the whole
    // case is skipped instead.
    void initTestCase() {
        if (!qv::CargarTraduccionesQt(*qApp))
            QSKIP("Qt's Spanish translations are not installed (Debian: qt6-translations-l10n)");
    }

    // esperados must all appear among the visible texts, and ingleses must none of them appear.
    void dialogos_data() {
        QTest::addColumn<Fabrica>("fabrica");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<QStringList>("ingleses");
        QTest::newRow("caja Aceptar/Cancelar") << Fabrica([] { return caja(QMessageBox::Ok | QMessageBox::Cancel); })
                                              << QStringList{u"Aceptar"_s, u"Cancelar"_s}
                                              << QStringList{u"OK"_s, u"Cancel"_s};
        // Only "Yes" is listed as English, because "No" is spelled the same in both languages.
        QTest::newRow("caja Sí/No") << Fabrica([] { return caja(QMessageBox::Yes | QMessageBox::No); })
                                    << QStringList{u"Sí"_s, u"No"_s} << QStringList{u"Yes"_s};
        QTest::newRow("botonera") << Fabrica([] {
            return new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        }) << QStringList{u"Aceptar"_s, u"Cancelar"_s, u"Cerrar"_s}
                                  << QStringList{u"OK"_s, u"Cancel"_s, u"Close"_s};
        // Besides the buttons, the labels of the file dialog must also be translated.
        QTest::newRow("abrir archivo") << Fabrica([] { return archivo(QFileDialog::AcceptOpen); })
                                       << QStringList{u"Abrir"_s, u"Cancelar"_s}
                                       << QStringList{u"Open"_s, u"Cancel"_s, u"Look in:"_s, u"File name:"_s,
                                                      u"Files of type:"_s};
        QTest::newRow("guardar archivo") << Fabrica([] { return archivo(QFileDialog::AcceptSave); })
                                         << QStringList{u"Guardar"_s, u"Cancelar"_s}
                                         << QStringList{u"Save"_s, u"Cancel"_s, u"Look in:"_s, u"File name:"_s};
        QTest::newRow("entrada") << Fabrica([] {
            auto* d = new QInputDialog;
            d->setLabelText(u"Nombre"_s);  // it builds its controls on first use
            return d;
        })
                                 << QStringList{u"Aceptar"_s, u"Cancelar"_s} << QStringList{u"OK"_s, u"Cancel"_s};
        // The colour and font dialogs are built whole on construction, with no extra setup.
        QTest::newRow("color") << Fabrica([] { return new QColorDialog; }) << QStringList{u"Aceptar"_s, u"Cancelar"_s}
                               << QStringList{u"OK"_s, u"Cancel"_s};
        QTest::newRow("fuente") << Fabrica([] { return new QFontDialog; }) << QStringList{u"Aceptar"_s, u"Cancelar"_s}
                                << QStringList{u"OK"_s, u"Cancel"_s, u"Font"_s, u"Size"_s};
    }
    void dialogos() {
        QFETCH(Fabrica, fabrica);
        QFETCH(QStringList, esperados);
        QFETCH(QStringList, ingleses);
        // The dialog has no parent, so the unique_ptr is its only owner.
        std::unique_ptr<QWidget> w(fabrica());
        w->show();  // some build their buttons only when shown
        const QStringList vistos = textos(*w);
        // The failure message lists everything seen, which shows what the dialog actually drew.
        for (const QString& e : esperados)
            QVERIFY2(vistos.contains(e), qPrintable(e + u" no está en: "_s + vistos.join(u", "_s)));
        for (const QString& i : ingleses)
            QVERIFY2(!vistos.contains(i), qPrintable(i + u" sigue en inglés: "_s + vistos.join(u", "_s)));
    }
};

QTEST_MAIN(PruebaTraducciones)
#include "prueba_traducciones.moc"
