#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// A drop-down over a look-up query (usually a db::SharedQuery of the data module): it lists the display
// column and answers with the key column. The placeholder row (kode 0), where the query holds one, comes
// first as an empty choice. Choosing an entry, by hand or through setKey/setText, makes its row the
// query's current row. Reading the query again refreshes the list and leaves the box without a choice
// (a key remembered by setKey, see key(), stays).
class LookupBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent = nullptr);

    // The placeholder is the row whose `placeholderColumn` is 0 (the key column when the query has none).
    void bind(QAbstractItemModel* model, const QString& keyColumn, const QString& displayColumn,
              const QString& placeholderColumn = QStringLiteral("kode"));
    QAbstractItemModel* lookupModel() const { return m_model; }

    // The chosen key; null without a choice (the placeholder answers with its own key, 0). A key given to
    // setKey that the list does not hold is answered here too, so that a row whose look-up entry has
    // gone is written back unchanged, until the user picks an entry or the window sets another choice.
    QVariant key() const;
    // Chooses the entry with this key. A null key leaves no choice; an unknown key leaves no choice shown
    // but is remembered (see key()).
    void setKey(const QVariant& key);
    // setKey was given a key the list does not hold and nothing has been chosen since.
    bool hasUnlistedKey() const { return !m_unlisted.isNull(); }
    // The text shown; empty for no choice and for the placeholder.
    QString text() const { return currentText(); }
    // Chooses the first entry showing this text; an empty or unknown text leaves no choice (and the
    // query's current row where it was). Forgets an unlisted key.
    void setText(const QString& text);
    void clearChoice();
    // The query row of the chosen entry, -1 without a choice.
    int chosenRow() const;

Q_SIGNALS:
    // The user picked an entry.
    void chosen(const QVariant& key);
    // The choice changed, by hand or by the window.
    void keyChanged(const QVariant& key);

private:
    void reload();
    void choiceChanged(int index);
    void setUnlisted(const QVariant& key);

    QPointer<QAbstractItemModel> m_model;
    QString m_keyColumn;
    QString m_displayColumn;
    QString m_placeholderColumn;
    QVariant m_unlisted; // the key setKey could not find; only while no entry is chosen
    bool m_loading = false;
};
