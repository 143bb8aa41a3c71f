#pragma once
// The Qt application of the client: catches any error that escapes an event
// handler and hands it to the application's error handler (error log and
// error box), so one bad event never takes the terminal down.
#include <QApplication>
#include <functional>

namespace qv {

class AplicacionQt : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receptor, QEvent* evento) override;

    std::function<void(const QString&)> alError;
};

}  // namespace qv
