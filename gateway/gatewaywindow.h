#pragma once

#include <QMainWindow>

class Ribbon;

// The SMS gateway's main window. For now it only carries its frame: the ribbon's "System" page and
// the status bar; the relay server, inbox and broadcasts are added to it as they are built.
class GatewayWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit GatewayWindow(QWidget* parent = nullptr);

    Ribbon* ribbon;

protected:
    void closeEvent(QCloseEvent* event) override;
};
