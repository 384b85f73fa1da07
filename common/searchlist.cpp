/*
 * Builds the list dialogs with a search box: layOutSearchWindow names and arranges the given
 * widgets, and SearchList connects the box's Enter and the button to search, which runs one of the
 * configured statements into the rows model shown by the grid. The first show focuses the box and
 * reads the unfiltered list.
 */
#include "common/searchlist.h"
#include "common/buttonpanel.h"
#include "common/datagrid.h"
#include "common/dialogs.h"
#include "common/formrows.h"
#include "common/headingpanel.h"
#include "database/searchpattern.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void layOutSearchWindow(QDialog& window, const QString& heading, const QString& line, const QString& searchLabel,
                        QLineEdit* searchBox, QPushButton* searchButton, DataGrid* grid, ButtonPanel* buttons) {
    window.setWindowTitle(heading);
    searchBox->setObjectName(QStringLiteral("edtcari"));
    searchBox->setMinimumWidth(300);
    searchButton->setObjectName(QStringLiteral("btncari"));
    searchButton->setIcon(ButtonPanel::iconFor(QStringLiteral("Cari")));
    searchButton->setAutoDefault(false);
    grid->setObjectName(QStringLiteral("cxGrid1"));

    auto* form = new FormRows(&window);
    form->add(searchLabel, QList<QWidget*>{searchBox, searchButton});
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new HeadingPanel(heading, line, &window));
    layout->addWidget(form);
    auto* gridBox = new QVBoxLayout;
    gridBox->setContentsMargins(6, 0, 6, 6);
    gridBox->addWidget(grid);
    // Stretch 1 gives the grid all the height that the heading, the search row and the buttons
    // leave.
    layout->addLayout(gridBox, 1);
    layout->addWidget(buttons);
    grid->enterFrom(searchBox);
}

SearchList::SearchList(db::Database& database, SearchListConfig config, QWidget* parent)
    : QDialog(parent), searchBox(new QLineEdit(this)), searchButton(new QPushButton(QStringLiteral("Cari"), this)),
      grid(new DataGrid(this)), buttons(new ButtonPanel(this)), m_database(database), m_config(std::move(config)) {
    setObjectName(m_config.objectName);
    grid->setColumns(m_config.columns);
    grid->setModel(&rows);
    layOutSearchWindow(*this, m_config.heading, m_config.line, m_config.searchLabel, searchBox, searchButton, grid,
                       buttons);
    resize(m_config.size);
    connect(searchButton, &QPushButton::clicked, this, &SearchList::search);
    connect(searchBox, &QLineEdit::returnPressed, this, &SearchList::search);
}

void SearchList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show reads the list; a dialog hidden and shown again keeps its rows and its
    // typed text.
    if (m_shown)
        return;
    m_shown = true;
    searchBox->setFocus();
    search();
}

void SearchList::search() {
    guarded(this, [this] {
        const QString typed = searchBox->text().trimmed();
        // Copied from the config on each call, so the pattern is appended once per search rather
        // than piling up over searches.
        db::Params params = m_config.params;
        if (!typed.isEmpty())
            params.append({QStringLiteral("p"), db::searchPattern(typed)});
        // An empty box runs allSql with only the config's values; typed text runs matchSql with :p
        // bound to its search pattern as well.
        db::RunQuery(rows, m_database, typed.isEmpty() ? m_config.allSql : m_config.matchSql, params);
    });
}
