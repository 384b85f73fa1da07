#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>

// A box that only shows a value the window fills (the student's name at a desk): never focused, so Tab
// and Enter pass over it.
QLineEdit* readOnlyBox(const QString& objectName, QWidget* parent);

// A Rupiah amount in whole rupiah. Shows "1.250.000" while the cursor is elsewhere and the plain number
// ("1250000") while it is typed. Takes digits, with "." only between groups of three ("1.250.000"); a
// text that cannot be read that way ("1.5", "12,5") may stand while typing but goes back to the last
// amount read when the cursor leaves, as a spin box does.
class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent = nullptr);

    // The amount the text reads as, whether typed, set or cleared; 0 when the box is empty.
    double value() const { return m_value; }
    // Rounded to whole rupiah.
    void setValue(double value);
    // No amount typed (value() is then 0).
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    void setNegativeAllowed(bool allowed);

    // "1250000": the amount as it is shown while typed.
    static QString editText(double value);

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    void reformat(const QString& text);
    void readText(const QString& text);

    double m_value = 0;
    bool m_negative = false;
    bool m_reformatting = false;
};

// A date box showing dd/MM/yyyy with a calendar to pick from; today unless set. It can also stand
// without a date (a NULL from the database): it then shows "--/--/----" until the user picks or types
// a date (the calendar opens on today's month, the first key starts from today).
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    static QString noDateText() { return QStringLiteral("--/--/----"); }

    explicit DateBox(QWidget* parent = nullptr);
    explicit DateBox(const QDate& date, QWidget* parent = nullptr);

    // Without a date (date() then holds the minimum date).
    bool isNull() const;
    void setNull();
    // The date shown, a null QDate without one.
    QDate value() const { return isNull() ? QDate() : date(); }
    // Shows the date; an invalid or null one leaves the box without a date.
    void setValue(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void leaveNull();
    void showTodaysPage();
};

// A whole number box (0 .. 999999 unless set otherwise).
class SpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinBox(QWidget* parent = nullptr);
    SpinBox(int minimum, int maximum, QWidget* parent = nullptr);
};
