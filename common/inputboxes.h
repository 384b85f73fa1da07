#pragma once

#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <optional>

// A box that only shows a value the window fills (the student's name at a desk): never focused, so Tab
// and Enter pass over it.
QLineEdit* readOnlyBox(const QString& objectName, QWidget* parent);

// A Rupiah amount in whole rupiah. Shows "1.250.000" while the cursor is elsewhere and the plain number
// ("1250000") while it is typed. Reads the usual ways of typing rupiah: "150000", "150.000" (a "." only
// between groups of three), "Rp 150.000", "150.000,-" and "150.000,00". Anything else ("150.00", "12,50",
// "1e6") is never read as a nearby number: it stays as typed, marked, and a button that books refuses it
// with a message (bookedAmount).
class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent = nullptr);

    // The last amount the text read as, whether typed, set or cleared; 0 when the box is empty. While the
    // text is not a whole amount it keeps the last one read: what books asks bookedAmount instead.
    double value() const { return m_value; }
    // Rounded to whole rupiah.
    void setValue(double value);
    // No amount typed (value() is then 0).
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    // The text reads as a whole amount (an empty box reads as 0).
    bool isReadable() const { return parse(text(), m_negative).has_value(); }
    void setNegativeAllowed(bool allowed);

    // What a button that books takes: the amount the box shows, read again from its text. When the text is
    // not a whole amount, the user is told (warning over `messageParent`), the focus goes to the box and
    // nothing is returned.
    std::optional<qint64> bookedAmount(QWidget* messageParent);

    // "1250000": the amount as it is shown while typed.
    static QString editText(double value);
    // Whole rupiah of a typed text; empty text is 0; nothing when the text is not a whole amount.
    static std::optional<qint64> parse(const QString& text, bool negativeAllowed = false);
    // The message for a text that is not a whole amount.
    static QString unreadableText(const QString& text);

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    void reformat(const QString& text);
    void readText(const QString& text);
    void markUnreadable(bool unreadable);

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
    bool eventFilter(QObject* watched, QEvent* event) override;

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
