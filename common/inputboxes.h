#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>

// A Rupiah amount. Shows "1.250.000" while the cursor is elsewhere and the plain number ("1250000",
// "1250000,5") while it is typed; takes digits with "." between thousands and "," before decimals, and
// nothing else.
class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    // No amount typed (value() is then 0).
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    void setNegativeAllowed(bool allowed);

    // "1250000" or "1250000,5": the amount as it is shown while typed.
    static QString editText(double value);

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();

    double m_value = 0;
    bool m_negative = false;
};

// A date box showing dd/MM/yyyy with a calendar to pick from; today unless set.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);
};

// A whole number box (0 .. 999999 unless set otherwise).
class SpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinBox(QWidget* parent = nullptr);
    SpinBox(int minimum, int maximum, QWidget* parent = nullptr);
};
