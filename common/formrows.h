#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// Labelled input rows of a window ("Kelas :" then its box), lined up in two columns with the same
// spacing everywhere:
//     auto* rows = new FormRows(panel);
//     kelas = rows->add(QStringLiteral("Kelas :"), new QLineEdit);
//     rows->add(QStringLiteral("No. Induk :"), {searchBox, searchButton});
class FormRows : public QWidget {
    Q_OBJECT
public:
    explicit FormRows(QWidget* parent = nullptr);

    // One labelled row; returns the widget so that a member can be set in the same line.
    template <typename W> W* add(const QString& caption, W* widget) {
        addRow(caption, QList<QWidget*>{widget});
        return widget;
    }
    // Several widgets side by side after one label (a box and its button); the first gets the label.
    void add(const QString& caption, const QList<QWidget*>& widgets);
    // A widget across both columns (a tick box, a note).
    void addWide(QWidget* widget);
    // The label of a row, nullptr when there is none with this caption.
    QLabel* label(const QString& caption) const;
    // The widget after a label.
    QWidget* field(const QString& caption) const;
    int rowCount() const;

private:
    void addRow(const QString& caption, const QList<QWidget*>& widgets);

    QGridLayout* m_grid;
    int m_rows = 0;
};
