#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Enter at a cashier's desk: on a button it presses the button; in a box of the given order it moves on
// to the next one, so amounts are typed and a payment made without the mouse. The buttons of the window
// are all taken; boxes outside the order keep their own Enter (a code box that looks up a student).
class EnterKeys : public QObject {
    Q_OBJECT
public:
    EnterKeys(QWidget* window, const QList<QWidget*>& order);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QWidget>> m_order;
};
