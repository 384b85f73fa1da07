#include "common/inputboxes.h"
#include "common/dialogs.h"
#include "common/format.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QRegularExpression>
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

MoneyBox::MoneyBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(40);
    connect(this, &QLineEdit::textChanged, this, &MoneyBox::readText);
}

void MoneyBox::setNegativeAllowed(bool allowed) {
    m_negative = allowed;
    readText(text());
}

std::optional<qint64> MoneyBox::parse(const QString& text, bool negativeAllowed) {
    // An optional sign and "Rp", the digits (grouped by "." in threes, or plain), an optional ",-" or ",00".
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(-)?\s*(?:Rp\.?\s*)?(-)?\s*(\d{1,3}(?:\.\d{3})+|\d+)(?:,-|,0+)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return qint64(0);
    const QRegularExpressionMatch match = pattern.match(t);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.hasCaptured(1) || match.hasCaptured(2);
    if ((match.hasCaptured(1) && match.hasCaptured(2)) || (negative && !negativeAllowed))
        return std::nullopt;
    QString digits = match.captured(3);
    digits.remove(QLatin1Char('.'));
    if (digits.size() > 15)
        return std::nullopt;
    bool ok = false;
    const qint64 amount = digits.toLongLong(&ok);
    if (!ok || amount >= qint64(1000000000000000))
        return std::nullopt;
    return negative ? -amount : amount;
}

QString MoneyBox::unreadableText(const QString& text) {
    return QStringLiteral("Besar \"%1\" Bukan Rupiah Utuh.\nKetik Misalnya 150000, 150.000 Atau Rp 150.000")
        .arg(text.trimmed());
}

std::optional<qint64> MoneyBox::bookedAmount(QWidget* messageParent) {
    const std::optional<qint64> amount = parse(text(), m_negative);
    if (!amount) {
        Dialogs::instance().warning(messageParent, unreadableText(text()));
        setFocus();
        selectAll();
    }
    return amount;
}

// Typed, set or cleared by the window: the amount follows the text whenever the text reads as one.
void MoneyBox::readText(const QString& text) {
    if (m_reformatting)
        return;
    const std::optional<qint64> amount = parse(text, m_negative);
    markUnreadable(!amount);
    if (!amount || double(*amount) == m_value)
        return;
    m_value = double(*amount);
    Q_EMIT valueChanged(m_value);
}

void MoneyBox::markUnreadable(bool unreadable) {
    setStyleSheet(unreadable ? QStringLiteral("QLineEdit { color: #c00000; background: #fde9e9; }") : QString());
    setToolTip(unreadable ? QStringLiteral("Bukan rupiah utuh: ketik misalnya 150000, 150.000 atau Rp 150.000")
                          : QString());
}

QString MoneyBox::editText(double value) {
    return QString::number(std::llround(value));
}

void MoneyBox::setValue(double value) {
    const double whole = std::fabs(value) < 1e15 ? double(std::llround(value)) : 0.0;
    const bool changed = whole != m_value || isEmpty();
    m_value = whole;
    showValue();
    markUnreadable(false);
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
    if (!isEmpty() && isReadable())
        reformat(editText(m_value));
    QLineEdit::focusInEvent(event);
}

void MoneyBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A readable amount is shown grouped; any other text stays as typed (marked), never a nearby number.
    if (!isEmpty() && isReadable())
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
    // The text part takes the clicks; it tells the box where the user clicked.
    lineEdit()->installEventFilter(this);
}

// A click leaves the cursor inside a part of the date, where a typed digit makes no valid date and is
// dropped. The part clicked is selected instead, so typing replaces it (and runs on into the next part)
// as it does after Tab; a part the user selected by dragging stays as chosen.
bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && !isNull() &&
        !lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    return QDateEdit::eventFilter(watched, event);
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
