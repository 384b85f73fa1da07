#pragma once

#include "common/gridmodel.h"
#include "database/queries.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class ButtonPanel;
class DataGrid;
class FormRows;
class HeadingPanel;
class QAbstractItemModel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace db {
class Database;
}

// Configuration of the master-data editor: one list, one row edited in input boxes, and the buttons
// Tambah, Edit, Simpan, Batal, Hapus, Keluar. Simple editors are nothing but such a configuration;
// windows with more to do derive from MasterEditor and override its steps.
namespace editor {

enum class FieldKind { Text, Password, Number, Money, Date, Lookup, Memo, Tick };

// One labelled input box bound to a column of the edited row.
struct Field {
    QString label;
    QString column;
    FieldKind kind = FieldKind::Text;
    // Warning shown when the box is empty after trimming ("Isikan Dahulu Kelas"); empty: optional.
    QString required;
    // Number boxes: the accepted range; a number outside it is refused with `invalid` (or `required`).
    qint64 min = 0;
    qint64 max = 0;
    QString invalid;
    // Text boxes: the most characters accepted; 0 takes the column's declared length.
    int maxLength = 0;
    // Lookup boxes: the list, its key and its display column.
    QAbstractItemModel* lookup = nullptr;
    QString lookupKey = QStringLiteral("kode");
    QString lookupDisplay;
    // False: the box is shown and checked but the window writes its value itself.
    bool stored = true;
    // Password boxes: what is stored for the typed text. A password is never written in clear: without
    // this step the generic editor does not write the column at all, and an empty box (on edit: keep
    // the old password) is always left out.
    std::function<QString(const QString& typed)> hash;
    // The box's objectName (the documented component name); the column name when empty.
    QString objectName;

    static Field text(const QString& label, const QString& column, const QString& required = QString());
    static Field password(const QString& label, const QString& column, const QString& required = QString());
    static Field number(const QString& label, const QString& column, qint64 min, qint64 max,
                        const QString& required = QString());
    static Field money(const QString& label, const QString& column, const QString& required = QString());
    static Field date(const QString& label, const QString& column);
    static Field memo(const QString& label, const QString& column, const QString& required = QString());
    static Field tick(const QString& label, const QString& column);
    static Field lookupBox(const QString& label, const QString& column, QAbstractItemModel* model,
                           const QString& display, const QString& required = QString());

    Field& named(const QString& name) {
        objectName = name;
        return *this;
    }
    Field& notStored() {
        stored = false;
        return *this;
    }
    Field& maxChars(int n) {
        maxLength = n;
        return *this;
    }
    Field& whenInvalid(const QString& message) {
        invalid = message;
        return *this;
    }
    Field& hashedBy(std::function<QString(const QString& typed)> step) {
        hash = std::move(step);
        return *this;
    }
};

// What a button of the panel does. Some windows show "Tambah" or "Hapus" without any action behind it.
enum class ButtonUse { Absent, ShownOnly, Active };

// The edit panel over the list, or two pages: the list while browsing, the row while adding or editing.
enum class Body { Panel, Pages };

struct Config {
    QString objectName; // the window's instance name ("fmkelas")
    QString caption;
    QString heading;
    QString line; // "Digunakan Untuk ..."
    QString table;
    QString listSql;
    std::function<db::Params()> listParams; // values the list statement binds (login year, ...)
    std::function<void()> readLookups;      // reads the look-up lists afresh when the window opens
    QList<GridColumn> columns;
    QList<Field> fields;
    QVariantMap newRowDefaults; // written with every new row ({"isdelete", false})
    QString deleteQuestion = QStringLiteral("Anda Ingin Hapus Data?");
    QString deleteSql;   // binds :kode; "delete from <table> where kode=:kode" when empty
    QString rowSql;      // binds :kode; "select * from <table> where kode=:kode" when empty
    QString focusColumn; // the box the cursor goes to on Tambah and Edit; the first one when empty
    ButtonUse tambah = ButtonUse::Active;
    ButtonUse edit = ButtonUse::Active;
    ButtonUse hapus = ButtonUse::Active;
    Body body = Body::Panel;
    QSize size = QSize(620, 460);
};

// The usual catalogue editor: one required text box over one table, listed without kode 0.
struct Catalogue {
    QString objectName;
    QString heading; // also the caption; the line is "Digunakan Untuk Mengisi " + heading
    QString table;
    QString label;
    QString column;
    QString listSql;
    QString gridCaption;
    QString required;
    QString deleteQuestion = QStringLiteral("Anda Ingin Hapus Data?");
    QVariantMap newRowDefaults;
};

Config catalogueConfig(const Catalogue& c);

// A box the user changed whose column another desk changed too since the form read it.
struct ChangedElsewhere {
    QString column;
    QVariant stored; // what the row holds now, for the box to show
};

// Inside the save's transaction: locks row `key` of `table` to the end of the transaction, so no other
// desk writes it between this check and the update, and reads it again with `rowSql` (parameter :kode).
// Of `values` it keeps only the columns the user changed: a column of `loaded` (the row as the form read
// it) whose box still holds the loaded value is left out, so another desk's change to it stays. A column
// changed here and at another desk meanwhile goes to `changedElsewhere`. Throws db::Error when the row is
// gone.
QVariantMap changedSinceRead(db::Database& db, const QString& table, const QString& rowSql, qint64 key,
                             const QVariantMap& values, const QVariantMap& loaded,
                             QList<ChangedElsewhere>& changedElsewhere);
// "Data sudah diubah di komputer lain: " and the labels of the boxes (without their colon).
void warnChangedElsewhere(QWidget* parent, const QStringList& labels);

} // namespace editor

// The master-data editor: states closed, browsing, inserting and editing; the list is read by RefreshList,
// the buttons follow the state through SetButtons, the connection is checked before each action.
// Editing a row writes back what the user left alone: a NULL date, amount or an entry missing from a
// look-up list stays as it was. Esc while adding or editing acts as "Batal" and the window stays open;
// its close button is refused until the row is saved or cancelled.
class MasterEditor : public QDialog {
    Q_OBJECT
public:
    enum class State { Closed, Browsing, Inserting, Editing };

    MasterEditor(db::Database& database, editor::Config config, QWidget* parent = nullptr);
    ~MasterEditor() override;

    // The list; its current row (the grid's) is the one edited or deleted.
    QSqlQueryModel list;
    // True after "Tambah", false after "Edit": tells "Simpan" to make a new key.
    bool isnew = false;
    // The edit panel, or with two pages the detail page.
    QWidget* editPanel = nullptr;
    QStackedWidget* pages = nullptr; // two-page body only
    DataGrid* grid = nullptr;
    FormRows* rows = nullptr;
    HeadingPanel* heading = nullptr;
    ButtonPanel* buttons = nullptr;
    QPushButton* addButton = nullptr;    // "Tambah"
    QPushButton* editButton = nullptr;   // "Edit"
    QPushButton* saveButton = nullptr;   // "Simpan"
    QPushButton* cancelButton = nullptr; // "Batal"
    QPushButton* deleteButton = nullptr; // "Hapus"
    QPushButton* closeButton = nullptr;  // "Keluar"

    // When the window is first shown: checks the connection, reads the list, sets the buttons.
    void showList();
    void RefreshList();
    void SetButtons();

    // What the buttons do, in their order.
    void addRow();
    void editRow();
    void saveRow();
    void cancelRow();
    void deleteRow();
    void closeWindow();

    State state() const;
    bool isPanelShown() const;
    const editor::Config& config() const { return m_config; }
    // The input box of a column (nullptr when none).
    QWidget* input(const QString& column) const;
    QVariant inputValue(const QString& column) const;
    void setInputValue(const QString& column, const QVariant& value);
    // kode of the list's current row; -1 without one.
    qint64 currentKey() const;

    // Esc while adding or editing cancels the row ("Batal") and keeps the window open.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    db::Database& database() { return m_db; }
    // kode of the row being edited; -1 while inserting or browsing.
    qint64 editedKey() const { return m_editKey; }
    // Where a window puts what follows the input boxes (a picture, a second grid).
    QVBoxLayout* detailLayout() const { return m_detailLayout; }

    // IsConnected; when false the connection-lost handling has already run.
    bool checkConnection();
    // Closes the list, offers only "Keluar" and says so, telling the user when typed input was not saved.
    void connectionLost();
    // Runs one step of a button (guarded); a lost connection gets the handling above.
    bool run(const std::function<void()>& action);

    // The steps a window may replace or extend.
    // Checks made before the connection is asked; false after showing the window's own warning.
    virtual bool validateInputs();
    // Checks that need the database, run just before writing; false after showing a warning.
    virtual bool checkBeforeSave() { return true; }
    virtual void clearInputs();
    virtual void loadRecord(const QSqlRecord& row);
    // Column values the stored boxes hold.
    virtual QVariantMap rowValues() const;
    virtual qint64 insertRecord(const QVariantMap& values);
    // Throws db::Error when the row is no longer there (deleted at another workstation).
    virtual void updateRecord(qint64 key, const QVariantMap& values);
    virtual void deleteRecord(qint64 key);
    // After SetButtons has shown a new state.
    virtual void stateChanged(State) {}
    void focusFirstInput();

private:
    struct Input {
        editor::Field field;
        QWidget* widget = nullptr;
        // Filled in by loadRecord: the value the edited row held, to write back where left alone.
        bool fromRow = false;
        QVariant loaded;
    };
    void buildForm();
    void applyColumnLengths();
    bool isEmpty(const Input& input) const;
    QVariant readValue(const Input& input) const;
    void writeValue(const Input& input, const QVariant& value);
    bool acts(editor::ButtonUse use) const { return use == editor::ButtonUse::Active; }
    bool isEditingRow() const;
    void setMode(State state);
    // The closed state, without a message (the loss may have been found and reported elsewhere).
    void closeList();
    // Inside the save's transaction: locks the edited row and keeps of `values` only the columns whose box
    // the user changed; names the boxes the user changed that another desk changed too since they were read.
    QVariantMap changedValues(qint64 key, const QVariantMap& values, QStringList& changedElsewhere);

    db::Database& m_db;
    editor::Config m_config;
    QList<Input> m_inputs;
    QVBoxLayout* m_detailLayout = nullptr;
    State m_mode = State::Browsing; // the dataset state while the list is open
    bool m_listOpen = false;
    bool m_shown = false;
    // A row was being added or edited when the connection went: the message says it was not saved.
    bool m_inputLost = false;
    qint64 m_editKey = -1;
};
