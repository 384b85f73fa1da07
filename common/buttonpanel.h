#pragma once

#include <QFrame>
#include <QIcon>
#include <QString>

class QHBoxLayout;
class QPushButton;

// The row of buttons at the foot of a window: each shows an icon and a caption and is found again by
// the objectName the window gives it (`btnsimpan`, `btnbatal`, ...).
class ButtonPanel : public QFrame {
    Q_OBJECT
public:
    explicit ButtonPanel(QWidget* parent = nullptr);

    // The icon is chosen from the caption ("Simpan", "Batal", "Hapus", "Keluar", ...) unless given.
    QPushButton* addButton(const QString& objectName, const QString& caption, const QIcon& icon = QIcon());
    // Buttons added after this stand at the right-hand end.
    void addStretch();
    QPushButton* button(const QString& objectName) const;

    // The standard icon that goes with a caption (a generic one for captions it does not know).
    static QIcon iconFor(const QString& caption);

private:
    QHBoxLayout* m_layout;
    bool m_stretched = false;
};
