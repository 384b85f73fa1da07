#pragma once

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QSqlQueryModel>

namespace db {
class Database;
}

class DataGrid;
class PictureFrame;
class QLineEdit;
class QPushButton;

// "Setting Kartu Pelajar": the card settings row (tskartu, kode 1) with the signatory, the validity note
// and the pictures of the cards (backgrounds, stamp and signature), each loaded from a picture file.
class Tfskartupelajar : public QDialog {
    Q_OBJECT
public:
    explicit Tfskartupelajar(db::Database& database, QWidget* parent = nullptr);

    DataGrid* grid;
    QLineEdit* signatoryBox;
    QLineEdit* validityBox;
    QHash<QString, PictureFrame*> pictures;      // by column: back_depan, back_belakang, stempel
    QHash<QString, QPushButton*> pictureButtons; // "Load" of each picture
    QPushButton* editButton;
    QPushButton* saveButton;
    QPushButton* cancelButton;
    QPushButton* closeButton;

    bool isEditing() const { return m_editing; }
    void edit();
    void save();
    void cancel();
    // Asks for a picture file for the column (only while editing).
    void loadPicture(const QString& column);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void setEditing(bool editing);
    void showPicture(const QString& column);

    db::Database& m_database;
    QSqlQueryModel m_settings;
    QHash<QString, QByteArray> m_bytes;
    bool m_editing = false;
    bool m_opened = false;
};
