#include "common/inputboxes.h"
#include "common/format.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QValidator>
#include <QWheelEvent>
#include <cmath>
#include <optional>

QLineEdit* readOnlyBox(const QString& objectName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumWidth(260);
    return box;
}

namespace moneybox_detail {

// Whole rupiah, "." only between groups of three. A half-typed or unreadable amount may stand while
// typing (Intermediate) so that no keystroke is silently dropped and the digits after it run together.
class MoneyValidator : public QValidator {
public:
    MoneyValidator(bool negative, QObject* parent) : QValidator(parent), m_negative(negative) {}

    State validate(QString& input, int&) const override {
        static const QRegularExpression whole(QStringLiteral(R"(^-?(?:\d{1,3}(?:\.\d{3})+|\d+)$)"));
        static const QRegularExpression typing(QStringLiteral(R"(^-?(?:\d[\d.]*(?:,\d*)?)?$)"));
        if (input.isEmpty())
            return Acceptable;
        if (!m_negative && input.startsWith(QLatin1Char('-')))
            return Invalid;
        if (whole.match(input).hasMatch()) {
            const std::optional<double> amount = fmt::parseNumberStrict(input);
            return amount && std::fabs(*amount) < 1e15 ? Acceptable : Invalid;
        }
        return typing.match(input).hasMatch() ? Intermediate : Invalid;
    }

private:
    bool m_negative;
};

} // namespace moneybox_detail

MoneyBox::MoneyBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setNegativeAllowed(false);
    connect(this, &QLineEdit::textChanged, this, &MoneyBox::readText);
}

void MoneyBox::setNegativeAllowed(bool allowed) {
    m_negative = allowed;
    delete validator();
    setValidator(new moneybox_detail::MoneyValidator(allowed, this));
}

// Typed, set or cleared by the window: the amount follows the text whenever the text reads as one.
void MoneyBox::readText(const QString& text) {
    if (m_reformatting)
        return;
    double amount = m_value;
    if (text.trimmed().isEmpty()) {
        amount = 0;
    } else {
        QString t = text.trimmed();
        int pos = 0;
        if (validator()->validate(t, pos) == QValidator::Acceptable)
            amount = fmt::parseNumberStrict(t).value_or(m_value);
    }
    if (amount == m_value)
        return;
    m_value = amount;
    Q_EMIT valueChanged(m_value);
}

QString MoneyBox::editText(double value) {
    return QString::number(std::llround(value));
}

void MoneyBox::setValue(double value) {
    const double whole = std::fabs(value) < 1e15 ? double(std::llround(value)) : 0.0;
    const bool changed = whole != m_value || isEmpty();
    m_value = whole;
    showValue();
    if (changed)
        Q_EMIT valueChanged(m_value);
}

void MoneyBox::reformat(const QString& text) {
    m_reformatting = true;
    setText(text);
    m_reformatting = false;
}

void MoneyBox::showValue() {
    reformat(hasFocus() ? editText(m_value) : fmt::number(m_value));
}

void MoneyBox::focusInEvent(QFocusEvent* event) {
    if (!isEmpty())
        reformat(editText(m_value));
    QLineEdit::focusInEvent(event);
}

void MoneyBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // An amount that cannot be read goes back to the last one that could.
    if (!isEmpty())
        reformat(fmt::number(m_value));
}

DateBox::DateBox(QWidget* parent) : DateBox(QDate::currentDate(), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d != minimumDate() && !specialValueText().isEmpty())
            setSpecialValueText(QString());
    });
}

bool DateBox::isNull() const {
    return !specialValueText().isEmpty() && date() == minimumDate();
}

void DateBox::setNull() {
    setSpecialValueText(noDateText());
    setDate(minimumDate());
}

void DateBox::setValue(const QDate& date) {
    if (date.isValid())
        setDate(date);
    else
        setNull();
}

// Out of the "no date" state the user starts from today, not from the minimum date the box holds.
void DateBox::leaveNull() {
    if (isNull())
        setDate(QDate::currentDate());
}

// The calendar opened on an empty box shows today's month rather than the minimum date's.
void DateBox::showTodaysPage() {
    if (!isNull() || !calendarPopup() || !calendarWidget()->isVisible())
        return;
    const QDate today = QDate::currentDate();
    calendarWidget()->setCurrentPage(today.year(), today.month());
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    if (isNull()) {
        const int key = event->key();
        const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
        const bool step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            return; // nothing to delete
        if (digit || step) {
            // Today, with the day ready to be typed over; a step key only brings today.
            leaveNull();
            setSelectedSection(QDateTimeEdit::DaySection);
            if (step)
                return;
        }
    }
    QDateEdit::keyPressEvent(event);
    showTodaysPage();
}

void DateBox::mousePressEvent(QMouseEvent* event) {
    QDateEdit::mousePressEvent(event);
    showTodaysPage();
}

void DateBox::wheelEvent(QWheelEvent* event) {
    // A wheel passing over an empty date must not give it one.
    if (isNull()) {
        event->ignore();
        return;
    }
    QDateEdit::wheelEvent(event);
}

SpinBox::SpinBox(QWidget* parent) : SpinBox(0, 999999, parent) {}

SpinBox::SpinBox(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
