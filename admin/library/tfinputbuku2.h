#pragma once

#include <QDialog>
#include <QHash>
#include <QVariantMap>

class LookupBox;
class PictureFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Tfmodul;

// The book form of "Input Data Buku": a new book (key 0) or the book with the given key. The barcode
// is set when the book is created and never changed afterwards, so on an existing book its box only
// shows it. Barcodes and accession numbers need not be unique (a school may label copies alike).
class Tfinputbuku2 : public QDialog {
    Q_OBJECT
public:
    Tfinputbuku2(Tfmodul& modul, qint64 book, QWidget* parent = nullptr);

    bool isnew;
    PictureFrame* barcodePicture;
    QLineEdit* barcodeBox;
    QLineEdit* noindukBox;
    QLineEdit* titleBox;
    QLineEdit* authorBox;
    QLineEdit* publisherBox;
    QLineEdit* isbnBox;
    QLineEdit* yearBox;
    QLineEdit* cityBox;
    QLineEdit* editionBox;
    QLineEdit* pagesBox;
    QLineEdit* thicknessBox;
    QPlainTextEdit* descriptionBox;
    LookupBox* classificationBox;
    LookupBox* shelfBox;
    LookupBox* sourceBox;
    QPushButton* saveButton;
    QPushButton* closeButton;

    // "Simpan": checks the three required boxes in order, writes the book and closes (Accepted). An existing
    // book gets only the boxes the user changed; one that another desk changed too since the form read it
    // is not written: the user is told and the box shows the stored value.
    void save();
    // The key of the saved book (0 before a new one is saved).
    qint64 book() const { return m_book; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readLookups();
    void loadBook();
    QVariantMap values() const;
    void showValue(const QString& column, const QVariant& value);
    void showBarcode();

    Tfmodul& m_modul;
    qint64 m_book;
    bool m_shown = false;
    // The book's columns as read when the form was filled.
    QVariantMap m_loaded;
    // The label of each column's box.
    QHash<QString, QString> m_labels;
};
