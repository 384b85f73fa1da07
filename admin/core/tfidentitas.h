#pragma once

#include "common/mastereditor.h"

#include <QByteArray>

class QLabel;

// "Identitas Sekolah": the one identity row (kode 1) printed on receipts and reports, with the logo.
// The row comes with the database; the window only edits it.
class Tfidentitas : public MasterEditor {
    Q_OBJECT
public:
    explicit Tfidentitas(db::Database& database, QWidget* parent = nullptr);

    QLabel* logoPicture;
    QPushButton* logoButton;
    // The working logo: the file contents chosen with "Logo", or the stored logo while editing.
    const QByteArray& logo() const { return m_logo; }

    void chooseLogo();

protected:
    void loadRecord(const QSqlRecord& row) override;
    QVariantMap rowValues() const override;
    // The time zone must be one the server knows.
    bool checkBeforeSave() override;
    void updateRecord(qint64 key, const QVariantMap& values) override;

private:
    void showLogo();

    QByteArray m_logo;
};
