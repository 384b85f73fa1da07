/*
 * Builds a two-column form: captions in column 0, their widgets in column 1, and a stretching
 * empty column 2 that keeps the boxes at their natural width. Each add takes the next row from the
 * m_rows counter, and each caption label's buddy is the row's first widget. label and field later
 * find rows by caption text through those buddies.
 */
#include "common/formrows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

FormRows::FormRows(QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(8, 6, 8, 6);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(5);
    // Boxes take their natural width in one column; what is left stays empty on the right.
    m_grid->setColumnStretch(2, 1);
    // Maximum vertical policy keeps the rows from growing taller than they need when the panel has
    // spare height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void FormRows::add(const QString& caption, const QList<QWidget*>& widgets) {
    addRow(caption, widgets);
}

void FormRows::addRow(const QString& caption, const QList<QWidget*>& widgets) {
    // A caption with no widgets still uses a row.
    const int row = m_rows++;
    auto* text = new QLabel(caption, this);
    text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(text, row, 0);
    if (widgets.isEmpty())
        return;
    text->setBuddy(widgets.first());
    if (widgets.size() == 1) {
        m_grid->addWidget(widgets.first(), row, 1);
        return;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    for (QWidget* w : widgets)
        line->addWidget(w);
    // The trailing stretch keeps several widgets packed to the left rather than spread over the
    // column.
    line->addStretch(1);
    m_grid->addLayout(line, row, 1);
}

void FormRows::addWide(QWidget* widget) {
    const int row = m_rows++;
    // A span of -1 reaches the last column, so the widget covers caption, field and stretch
    // columns.
    m_grid->addWidget(widget, row, 0, 1, -1);
}

QLabel* FormRows::label(const QString& caption) const {
    // Only direct child labels are searched and the text must match exactly, trailing " :"
    // included. The first match is returned.
    for (QLabel* l : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (l->text() == caption)
            return l;
    return nullptr;
}

QWidget* FormRows::field(const QString& caption) const {
    QLabel* l = label(caption);
    return l ? l->buddy() : nullptr;
}

int FormRows::rowCount() const {
    return m_rows;
}
