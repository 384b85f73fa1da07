/*
 * Runs class promotion and graduation on three stacked pages. Page 0 picks a source academic year
 * and class, lists that class's enrolments and lets the user tick them; each tick is written
 * straight to tperiode.ispilih. Pages 1 and 2 pick a target year, plus a new class for promotion,
 * and post the students listed by promotion::runListSql through promotion::run. Target years are
 * those whose thn is one above the source year's. Both posting pages share the target-year model
 * and the m_moving list that openRun fills.
 */
#include "admin/students/tfpostingnaikkelas.h"
#include "admin/core/session.h"
#include "admin/core/tfmodul.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "common/lookupbox.h"
#include "database/queries.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Shared by the promotion and graduation grids, which both show m_moving.
QList<GridColumn> movingColumns() {
    return {GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
            GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 220),
            GridColumn::text(QStringLiteral("Kelas Lama"), QStringLiteral("skelas"), 140)};
}

// One page: its input rows, its grid and its buttons.
QWidget* page(FormRows* rows, DataGrid* grid, ButtonPanel* buttons) {
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(rows);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    return widget;
}

// Shared by choicesMade and post.
const QString kYear = QStringLiteral("Pilih Dahulu Thn Pelajaran");

} // namespace

// Pages are added in the order selection, promotion, graduation. openRun, the two Batal buttons
// and post rely on those indexes being 0, 1 and 2.
Tfpostingnaikkelas::Tfpostingnaikkelas(Tfmodul& modul, Session& session, QWidget* parent)
    : QDialog(parent), m_modul(modul), m_session(session) {
    setObjectName(QStringLiteral("fpostingnaikkelas"));
    setWindowTitle(QStringLiteral("Posting Naik Kelas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HeadingPanel(QStringLiteral("Posting Naik Kelas"),
                                       QStringLiteral("Digunakan Untuk Memposting Kenaikan Kelas"), this));
    pages = new QStackedWidget(this);
    layout->addWidget(pages, 1);
    progress = new QProgressBar(this);
    // Shows the number done over the total, both of which the run's progress callback sets.
    progress->setFormat(QStringLiteral("%v / %m"));
    progress->hide();
    layout->addWidget(progress);

    // selection
    auto* rows = new FormRows;
    sourceYearBox = rows->add(QStringLiteral("Thn Pelajaran :"), new LookupBox);
    sourceYearBox->bind(&m_sourceYears, QStringLiteral("kode"), QStringLiteral("thnpelajaran"));
    classBox = new LookupBox;
    classBox->bind(&m_classes, QStringLiteral("kode"), QStringLiteral("skelas"));
    checkButton = new QPushButton(QStringLiteral("Check"));
    pickBox = new QCheckBox(QStringLiteral("Pilih"));
    rows->add(QStringLiteral("Kelas :"), {classBox, checkButton, pickBox});
    classGrid = new DataGrid;
    classGrid->setObjectName(QStringLiteral("cxGrid1"));
    classGrid->setColumns({GridColumn::text(QStringLiteral("No. Induk"), QStringLiteral("noinduk"), 90),
                           GridColumn::text(QStringLiteral("Nama"), QStringLiteral("nama"), 220),
                           GridColumn::text(QStringLiteral("Kelas"), QStringLiteral("skelas"), 140),
                           GridColumn::tick(QStringLiteral("Pilih"), QStringLiteral("ispilih"), 50)});
    classGrid->setModel(&m_enrolments);
    // Each click on a tick is written at once to the enrolment row's ispilih, keyed by that row's
    // kodeperiode.
    classGrid->setTickHandler(QStringLiteral("ispilih"), [this](int row, bool value) {
        db::RunCommand(m_modul.Connection, QStringLiteral("update tperiode set ispilih=:v where kode=:k"),
                       {{QStringLiteral("v"), value}, {QStringLiteral("k"), classGrid->value(row, "kodeperiode")}});
        return true;
    });
    auto* buttons = new ButtonPanel;
    viewButton = buttons->addButton(QStringLiteral("btnview"), QStringLiteral("View"));
    promoteButton = buttons->addButton(QStringLiteral("btnnaikkelas"), QStringLiteral("Proses Naik Kelas"));
    graduateButton = buttons->addButton(QStringLiteral("btnalumni"), QStringLiteral("Proses Alumni"));
    buttons->addStretch();
    closeButton = buttons->addButton(QStringLiteral("btnkeluar"), QStringLiteral("Keluar"));
    pages->addWidget(page(rows, classGrid, buttons));

    // promotion
    rows = new FormRows;
    targetYearBox = rows->add(QStringLiteral("Thn Pelajaran :"), new LookupBox);
    targetYearBox->bind(&m_targetYears, QStringLiteral("kode"), QStringLiteral("thnpelajaran"));
    newClassBox = rows->add(QStringLiteral("Kelas Baru :"), new LookupBox);
    newClassBox->bind(&m_newClasses, QStringLiteral("kode"), QStringLiteral("skelas"));
    promotionGrid = new DataGrid;
    promotionGrid->setColumns(movingColumns());
    promotionGrid->setModel(&m_moving);
    buttons = new ButtonPanel;
    postPromotionButton = buttons->addButton(QStringLiteral("btnpostingnaik"), QStringLiteral("Posting"));
    cancelPromotionButton = buttons->addButton(QStringLiteral("btnbatalnaik"), QStringLiteral("Batal"));
    pages->addWidget(page(rows, promotionGrid, buttons));

    // graduation
    rows = new FormRows;
    graduationYearBox = rows->add(QStringLiteral("Thn Pelajaran :"), new LookupBox);
    // Bound to the same model as targetYearBox, so graduation offers the same years after the
    // source year.
    graduationYearBox->bind(&m_targetYears, QStringLiteral("kode"), QStringLiteral("thnpelajaran"));
    graduationGrid = new DataGrid;
    graduationGrid->setColumns(movingColumns());
    graduationGrid->setModel(&m_moving);
    buttons = new ButtonPanel;
    postGraduationButton = buttons->addButton(QStringLiteral("btnpostingalumni"), QStringLiteral("Posting"));
    cancelGraduationButton = buttons->addButton(QStringLiteral("btnbatalalumni"), QStringLiteral("Batal"));
    pages->addWidget(page(rows, graduationGrid, buttons));

    // A new source year changes which years count as next, so the target list is reloaded.
    connect(sourceYearBox, &LookupBox::keyChanged, this, [this] { guarded(this, [this] { loadTargetYears(); }); });
    connect(viewButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { view(); }); });
    connect(checkButton, &QPushButton::clicked, this, &Tfpostingnaikkelas::checkAll);
    // Ticks or unticks the whole class rather than one row.
    connect(pickBox, &QCheckBox::clicked, this, [this](bool ticked) { tick(ticked); });
    connect(promoteButton, &QPushButton::clicked, this, [this] { openRun(false); });
    connect(graduateButton, &QPushButton::clicked, this, [this] { openRun(true); });
    connect(postPromotionButton, &QPushButton::clicked, this, [this] { post(false); });
    connect(postGraduationButton, &QPushButton::clicked, this, [this] { post(true); });
    connect(cancelPromotionButton, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(0); });
    connect(cancelGraduationButton, &QPushButton::clicked, this, [this] { pages->setCurrentIndex(0); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 560);
}

// The lists load only on the first show, so later shows keep the user's choices. Source years are
// limited to the login year plus the kode 0 row, and choicesMade treats key 0 as nothing chosen.
void Tfpostingnaikkelas::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    pages->setCurrentIndex(0);
    guarded(this, [this] {
        db::RunQuery(m_sourceYears, m_modul.Connection,
                     QStringLiteral("select * from qrthnpelajaran where kode=0 or kode=:y order by kode"),
                     {{QStringLiteral("y"), m_session.kodethnpelajaranlogin}});
        db::RunQuery(m_classes, m_modul.Connection, QStringLiteral("select * from qrkelas order by kode"));
        loadTargetYears();
    });
}

// Example: a source year with thn 7 gives targets with thn 8, plus the kode 0 row. When the source
// has no thn, -1 is bound instead of a null value.
void Tfpostingnaikkelas::loadTargetYears() {
    const QVariant thn =
        db::queryValue(m_modul.Connection, QStringLiteral("select thn from qrthnpelajaran where kode=:k"),
                       {{QStringLiteral("k"), sourceYearBox->key()}});
    db::RunQuery(m_targetYears, m_modul.Connection,
                 QStringLiteral("select * from qrthnpelajaran where kode=0 or thn=:t order by kode"),
                 {{QStringLiteral("t"), thn.isNull() ? QVariant(-1) : QVariant(thn.toLongLong() + 1)}});
}

// Warns about the first missing choice only, checking the year before the class.
bool Tfpostingnaikkelas::choicesMade() {
    if (sourceYearBox->key().toLongLong() == 0) {
        Dialogs::instance().warning(this, kYear);
        return false;
    }
    if (classBox->key().toLongLong() == 0) {
        Dialogs::instance().warning(this, QStringLiteral("Pilih Dahulu Kelas"));
        return false;
    }
    return true;
}

void Tfpostingnaikkelas::view() {
    if (!choicesMade())
        return;
    db::RunQuery(m_enrolments, m_modul.Connection, promotion::classListSql(),
                 {{QStringLiteral("y"), sourceYearBox->key()}, {QStringLiteral("c"), classBox->key()}});
}

// tickClass sets the whole class in the database, and view then reloads the grid so the ticks
// show.
void Tfpostingnaikkelas::tick(bool ticked) {
    guarded(this, [this, ticked] {
        if (!choicesMade())
            return;
        promotion::tickClass(m_modul.Connection, sourceYearBox->key().toLongLong(), classBox->key().toLongLong(),
                             ticked);
        view();
    });
}

// The button's caption holds the toggle state: "Check" ticks everything and switches the caption
// to "UnCheck", and the next click unticks. When a choice is missing, choicesMade shows the
// warning and the caption stays as it was.
void Tfpostingnaikkelas::checkAll() {
    const bool ticking = checkButton->text() == QLatin1String("Check");
    if (sourceYearBox->key().toLongLong() == 0 || classBox->key().toLongLong() == 0) {
        choicesMade();
        return;
    }
    tick(ticking);
    checkButton->setText(ticking ? QStringLiteral("UnCheck") : QStringLiteral("Check"));
}

// A missing choice only moves the focus, with no warning, unlike View.
void Tfpostingnaikkelas::openRun(bool graduate) {
    if (sourceYearBox->key().toLongLong() == 0) {
        sourceYearBox->setFocus();
        return;
    }
    if (classBox->key().toLongLong() == 0) {
        classBox->setFocus();
        return;
    }
    guarded(this, [this, graduate] {
        // Both year choices are cleared so that a year picked in an earlier run is not posted
        // again by accident.
        targetYearBox->clearChoice();
        graduationYearBox->clearChoice();
        db::RunQuery(m_newClasses, m_modul.Connection, QStringLiteral("select * from qrkelas order by kode"));
        db::RunQuery(m_moving, m_modul.Connection, promotion::runListSql(),
                     {{QStringLiteral("y"), sourceYearBox->key()}});
        pages->setCurrentIndex(graduate ? 2 : 1);
    });
}

// Checks the target year, and for promotion the new class; graduation passes new class 0.
void Tfpostingnaikkelas::post(bool graduate) {
    LookupBox* yearBox = graduate ? graduationYearBox : targetYearBox;
    if (yearBox->key().toLongLong() == 0) {
        Dialogs::instance().warning(this, kYear);
        return;
    }
    if (!graduate && newClassBox->key().toLongLong() == 0) {
        Dialogs::instance().warning(this, QStringLiteral("Pilih Dahulu Kelas Baru"));
        return;
    }
    guarded(this, [this, graduate, yearBox] {
        promotion::Run run;
        run.sourceYear = sourceYearBox->key().toLongLong();
        run.targetYear = yearBox->key().toLongLong();
        run.newClass = graduate ? 0 : newClassBox->key().toLongLong();
        run.graduate = graduate;
        progress->setValue(0);
        progress->show();
        promotion::Outcome outcome;
        try {
            // The run is synchronous, so the callback repaints the bar at once instead of waiting
            // for the event loop.
            outcome = promotion::run(m_modul.Connection, run, [this](int done, int total) {
                progress->setMaximum(total);
                progress->setValue(done);
                progress->repaint();
            });
        } catch (...) {
            progress->hide();
            throw;
        }
        progress->hide();
        // Returns to the selection page and reloads the class list, so it shows the state after
        // the run.
        pages->setCurrentIndex(0);
        view();
        // When some students were already enrolled in the target year, the message gives the
        // number moved and their names instead of the plain done notice.
        if (!outcome.alreadyEnrolled.isEmpty())
            Dialogs::instance().warning(
                this, QStringLiteral("%1 Siswa Diposting. Siswa Berikut Sudah Terdaftar Di Thn Pelajaran Tujuan:\n%2")
                          .arg(outcome.moved)
                          .arg(outcome.alreadyEnrolled.join(QLatin1Char('\n'))));
        else
            Dialogs::instance().information(this, QStringLiteral("Proses Selesai"));
    });
}
