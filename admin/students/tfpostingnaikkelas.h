#pragma once

#include "admin/students/promotion.h"

#include <QDialog>
#include <QSqlQueryModel>

class DataGrid;
class LookupBox;
class QCheckBox;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class Tfmodul;
struct Session;

// "Posting Naik Kelas": students of a year's class are ticked on the selection page, then moved into the
// next year, either all into one new class or, as graduates, each keeping its own class.
class Tfpostingnaikkelas : public QDialog {
    Q_OBJECT
public:
    Tfpostingnaikkelas(Tfmodul& modul, Session& session, QWidget* parent = nullptr);

    QStackedWidget* pages;
    // selection page
    LookupBox* sourceYearBox;
    LookupBox* classBox;
    QPushButton* checkButton;
    QCheckBox* pickBox;
    DataGrid* classGrid;
    QPushButton* viewButton;
    QPushButton* promoteButton;
    QPushButton* graduateButton;
    QPushButton* closeButton;
    // promotion page
    LookupBox* targetYearBox;
    LookupBox* newClassBox;
    DataGrid* promotionGrid;
    QPushButton* postPromotionButton;
    QPushButton* cancelPromotionButton;
    // graduation page
    LookupBox* graduationYearBox;
    DataGrid* graduationGrid;
    QPushButton* postGraduationButton;
    QPushButton* cancelGraduationButton;
    QProgressBar* progress;

    // "View": the chosen class's current members not yet moved.
    void view();
    void checkAll();
    void openRun(bool graduate);
    void post(bool graduate);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool choicesMade();
    void loadTargetYears();
    void tick(bool ticked);

    Tfmodul& m_modul;
    Session& m_session;
    QSqlQueryModel m_sourceYears, m_targetYears, m_classes, m_newClasses, m_enrolments, m_moving;
    bool m_opened = false;
};
