#include "common/inputboxes.h"
#include "common/format.h"

#include <QRegularExpressionValidator>
#include <cmath>

MoneyBox::MoneyBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setNegativeAllowed(false);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_value = fmt::parseNumber(text);
        Q_EMIT valueChanged(m_value);
    });
}

void MoneyBox::setNegativeAllowed(bool allowed) {
    m_negative = allowed;
    const QString sign = allowed ? QStringLiteral("-?") : QString();
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^%1[0-9][0-9.]*(,[0-9]*)?$|^%1$").arg(sign)), this));
}

QString MoneyBox::editText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

void MoneyBox::setValue(double value) {
    const bool changed = value != m_value || isEmpty();
    m_value = value;
    showValue();
    if (changed)
        Q_EMIT valueChanged(m_value);
}

void MoneyBox::showValue() {
    setText(hasFocus() ? editText(m_value) : fmt::number(m_value));
}

void MoneyBox::focusInEvent(QFocusEvent* event) {
    if (!isEmpty())
        setText(editText(m_value));
    QLineEdit::focusInEvent(event);
}

void MoneyBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (isEmpty()) {
        m_value = 0;
        return;
    }
    setText(fmt::number(m_value));
}

DateBox::DateBox(QWidget* parent) : DateBox(QDate::currentDate(), parent) {}

DateBox::DateBox(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
}

SpinBox::SpinBox(QWidget* parent) : SpinBox(0, 999999, parent) {}

SpinBox::SpinBox(int minimum, int maximum, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
