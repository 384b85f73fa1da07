/*
 * Fills a combo box from a bound item model, one entry per row, and stores each row's key and row
 * number in two custom item roles; the placeholder row, whose key is 0, goes to the top with empty
 * text. bind connects the model's reset, layout and row signals to reload, which rebuilds the list
 * and drops the choice. A key that matches no entry is kept in m_unlisted, and key() answers with
 * it while nothing is chosen; any real choice forgets it. Every index change passes through
 * choiceChanged, which moves a SharedQuery's current row and emits keyChanged, while m_loading
 * keeps it silent during a rebuild.
 */
#include "common/lookupbox.h"
#include "common/gridmodel.h"
#include "database/sharedquery.h"

namespace {

constexpr int lookupKeyRole = Qt::UserRole + 1;
constexpr int lookupRowRole = Qt::UserRole + 2;

// Keys come back from the server as 64-bit numbers while windows pass ints or texts.
bool sameLookupKey(const QVariant& a, const QVariant& b) {
    // A null key never matches, so setKey with a null key never selects an entry.
    if (a.isNull() || b.isNull())
        return false;
    bool okA = false;
    bool okB = false;
    // For example, qlonglong 5 and the text "5" both convert and compare equal; two texts that do
    // not convert, such as "A" and "a", fall through to an exact text comparison and differ.
    const qlonglong na = a.toLongLong(&okA);
    const qlonglong nb = b.toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString() == b.toString();
}

bool isZeroKey(const QVariant& v) {
    bool ok = false;
    // The && operator runs the conversion before ok is read, so a text that does not convert
    // leaves ok false and is not taken as zero.
    return !v.isNull() && v.toLongLong(&ok) == 0 && ok;
}

} // namespace

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(20);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    // currentIndexChanged also fires for changes made in code, so keyChanged covers both picks by
    // hand and choices set by the window.
    connect(this, &QComboBox::currentIndexChanged, this, &LookupBox::choiceChanged);
    // activated fires only on a user pick, which makes chosen a signal for the user alone.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            Q_EMIT chosen(itemData(index, lookupKeyRole));
    });
}

void LookupBox::bind(QAbstractItemModel* model, const QString& keyColumn, const QString& displayColumn,
                     const QString& placeholderColumn) {
    // Cuts every link from the previous model to this box, so that model can no longer trigger
    // reloads here.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_keyColumn = keyColumn;
    m_displayColumn = displayColumn;
    m_placeholderColumn = placeholderColumn;
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &LookupBox::reload);
        connect(model, &QAbstractItemModel::layoutChanged, this, &LookupBox::reload);
        connect(model, &QAbstractItemModel::rowsInserted, this, &LookupBox::reload);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LookupBox::reload);
    }
    reload();
}

void LookupBox::reload() {
    // clear, addItem and setCurrentIndex all emit currentIndexChanged, and model signals may
    // arrive while rows are fetched; the flag turns those calls into no-ops.
    if (m_loading)
        return;
    m_loading = true;
    const bool hadChoice = currentIndex() >= 0;
    clear();
    if (m_model) {
        fetchAllRows(m_model);
        const int keyCol = ::modelColumn(m_model, m_keyColumn);
        const int textCol = ::modelColumn(m_model, m_displayColumn);
        int placeCol = ::modelColumn(m_model, m_placeholderColumn);
        // When the placeholder column cannot be found, a 0 in the key column marks the placeholder
        // instead.
        if (placeCol < 0)
            placeCol = keyCol;
        int placeholder = -1;
        if (placeCol >= 0)
            for (int row = 0; row < m_model->rowCount() && placeholder < 0; ++row)
                if (isZeroKey(m_model->index(row, placeCol).data(Qt::EditRole)))
                    placeholder = row;
        auto add = [&](int row, const QString& text) {
            addItem(text);
            const int i = count() - 1;
            setItemData(i, keyCol >= 0 ? m_model->index(row, keyCol).data(Qt::EditRole) : QVariant(), lookupKeyRole);
            setItemData(i, row, lookupRowRole);
        };
        // Item order differs from row order. With keys 3, 0, 7 the items are row 1, then row 0,
        // then row 2, which is why each item stores its row under lookupRowRole.
        if (placeholder >= 0)
            add(placeholder, QString());
        for (int row = 0; row < m_model->rowCount(); ++row)
            if (row != placeholder)
                add(row, textCol >= 0 ? m_model->index(row, textCol).data(Qt::DisplayRole).toString() : QString());
    }
    // This runs while m_loading is still set, so choiceChanged stays silent; the single keyChanged
    // below is sent only after the flag is cleared.
    setCurrentIndex(-1);
    m_loading = false;
    if (hadChoice)
        Q_EMIT keyChanged(QVariant());
}

QVariant LookupBox::key() const {
    const int i = currentIndex();
    return i >= 0 ? itemData(i, lookupKeyRole) : m_unlisted;
}

int LookupBox::chosenRow() const {
    const int i = currentIndex();
    return i >= 0 ? itemData(i, lookupRowRole).toInt() : -1;
}

void LookupBox::setKey(const QVariant& key) {
    for (int i = 0; i < count(); ++i)
        if (sameLookupKey(itemData(i, lookupKeyRole), key)) {
            // The first entry whose key matches is chosen.
            m_unlisted = QVariant(); // only stands without a choice, so the index moves and tells
            setCurrentIndex(i);
            return;
        }
    setUnlisted(key.isNull() ? QVariant() : key);
}

void LookupBox::setText(const QString& text) {
    // An empty text is never searched for, so the placeholder, which has empty text, cannot be
    // chosen through setText.
    if (!text.isEmpty())
        for (int i = 0; i < count(); ++i)
            if (itemText(i) == text) {
                m_unlisted = QVariant();
                setCurrentIndex(i);
                return;
            }
    setUnlisted(QVariant());
}

void LookupBox::clearChoice() {
    setUnlisted(QVariant());
}

// No entry chosen, answering with this key (null: with none).
void LookupBox::setUnlisted(const QVariant& key) {
    // The key is read before m_unlisted changes, so the comparison below uses the answer the box
    // gave before the call.
    const QVariant before = this->key();
    m_unlisted = key;
    if (currentIndex() >= 0) {
        setCurrentIndex(-1); // tells through choiceChanged
        return;
    }
    // For example, if the unlisted key is 5 and setKey("5") finds no entry, the two keys count as
    // the same and no signal is sent.
    const bool same = before.isNull() ? key.isNull() : sameLookupKey(before, key);
    if (!same)
        Q_EMIT keyChanged(this->key());
}

void LookupBox::choiceChanged(int index) {
    if (m_loading)
        return;
    if (index >= 0) {
        m_unlisted = QVariant();
        if (auto* shared = qobject_cast<db::SharedQuery*>(m_model.data()))
            shared->setCurrentRow(itemData(index, lookupRowRole).toInt());
    }
    Q_EMIT keyChanged(key());
}
