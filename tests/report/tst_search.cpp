#include "common/report/document.h"
#include "tests/report/reporttests.h"
#include "tests/support/testmain.h"

#include <QDate>
#include <QTest>

using namespace report;

namespace searchtest {

// A list over three pages and more: short names, a long name that wraps in its narrow column, money
// on the right, page numbers in the footer.
Report wrappingList() {
    Report r = reporttest::sampleList(90);
    Table& t = r.newSection().addTable(
        {Column::rowNumber(), Column::text(QStringLiteral("Nama"), 25), Column::money(QStringLiteral("Besar"), 30)});
    t.addRow({QStringLiteral("Muhammad Abdurrahman Al-Fatih"), 1250000.0});
    return r;
}

QList<int> pagesOf(const std::vector<Hit>& hits) {
    QList<int> pages;
    for (const Hit& h : hits)
        pages << h.page;
    return pages;
}

// The text item the area lies on.
const Item* itemUnder(const Document& d, int page, const QRectF& area) {
    for (const Item& item : d.pages[page].items)
        if (item.type == Item::Type::Text && item.rect.top() == area.top() && item.rect.left() <= area.left() + 0.01 &&
            item.rect.right() >= area.right() - 0.01)
            return &item;
    return nullptr;
}

} // namespace searchtest

using namespace searchtest;

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void findsWhatThePagesShow_data();
    void findsWhatThePagesShow();
    void areasCoverTheText();
    void outlineListsTheGroups();
};

void TestSearch::findsWhatThePagesShow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("areas"); // of the first hit
    QTest::newRow("case ignored") << "SANTRI 007" << QList<int>{0} << 1;
    QTest::newRow("blanks around ignored") << "  santri 007 " << QList<int>{0} << 1;
    QTest::newRow("every place on a page") << "santri 05" << QList<int>(10, 1) << 1;
    QTest::newRow("page by page") << "halaman" << QList<int>{0, 1, 2, 3} << 1;
    QTest::newRow("wrapped text found as one") << "abdurrahman al-fatih" << QList<int>{3} << 2;
    QTest::newRow("page footer") << "halaman 2 dari 4" << QList<int>{1} << 1;
    QTest::newRow("money as printed") << "1.250.000" << QList<int>{3} << 1;
    QTest::newRow("nowhere") << "Zainab" << QList<int>{} << 0;
    QTest::newRow("empty") << "" << QList<int>{} << 0;
    QTest::newRow("blanks only") << "   " << QList<int>{} << 0;
}

void TestSearch::findsWhatThePagesShow() {
    QFETCH(QString, text);
    QFETCH(QList<int>, pages);
    QFETCH(int, areas);
    const Document d = layout(wrappingList());
    QCOMPARE(d.pageCount(), 4);
    const std::vector<Hit> hits = find(d, text);
    QCOMPARE(pagesOf(hits), pages);
    if (!hits.empty())
        QCOMPARE(int(hits.front().areas.size()), areas);
}

// The marks lie on the words found, as each text is aligned: a name from the left of its cell, a
// sum up to the right edge of its cell, a wrapped name on both of its lines.
void TestSearch::areasCoverTheText() {
    const Document d = layout(wrappingList());

    const Hit name = find(d, QStringLiteral("santri 012")).at(0);
    const Item* cell = itemUnder(d, name.page, name.areas.at(0));
    QVERIFY(cell);
    QCOMPARE(cell->text, QStringLiteral("Santri 012"));
    QCOMPARE(name.areas[0].left(), cell->rect.left());
    QVERIFY(name.areas[0].right() < cell->rect.right() - 10); // the cell is much wider than the name

    // The end of a number: right of its start, narrower than the whole.
    const Hit end = find(d, QStringLiteral("0012")).at(0);
    const Item* number = itemUnder(d, end.page, end.areas.at(0));
    QVERIFY(number);
    QCOMPARE(number->text, QStringLiteral("20260012"));
    QVERIFY(end.areas[0].left() > number->rect.left() + 1);
    const Hit whole = find(d, QStringLiteral("20260012")).at(0);
    QVERIFY(qAbs(end.areas[0].right() - whole.areas[0].right()) < 0.01);
    QVERIFY(end.areas[0].width() < whole.areas[0].width() * 0.7);

    const Hit sum = find(d, QStringLiteral("1.250.000")).at(0);
    const Item* amount = itemUnder(d, sum.page, sum.areas.at(0));
    QVERIFY(amount);
    QVERIFY(qAbs(sum.areas[0].right() - amount->rect.right()) < 0.01);

    const Hit wrapped = find(d, QStringLiteral("abdurrahman al-fatih")).at(0);
    QCOMPARE(wrapped.areas.size(), size_t(2));
    QVERIFY(wrapped.areas[1].top() > wrapped.areas[0].top());
    QCOMPARE(itemUnder(d, wrapped.page, wrapped.areas[0])->text, QStringLiteral("Abdurrahman"));
    QCOMPARE(itemUnder(d, wrapped.page, wrapped.areas[1])->text, QStringLiteral("Al-Fatih"));
}

// A grouped report lists its groups where they start; a header may name its group itself. A
// report without groups has no outline.
void TestSearch::outlineListsTheGroups() {
    const Report r = reporttest::classGroups();
    const Document d = layout(r);
    QStringList titles;
    QList<int> pages;
    for (const OutlineEntry& e : d.outline) {
        titles << e.title;
        pages << e.page;
        QCOMPARE(e.y, r.page.margins.top());
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("VII A"), QStringLiteral("VII B"), QStringLiteral("Kelas VIII A")}));
    QCOMPARE(pages, (QList<int>{0, 2, 3}));
    QCOMPARE(d.pageCount(), 4);
    QVERIFY(layout(reporttest::sampleList(90)).outline.empty());

    // A date names its group as printed; a key code names nothing by itself.
    const QList<QVariantList> rows{{QStringLiteral("a")}, {QStringLiteral("b")}};
    Report byDate;
    addGroups(byDate, {Column::text(QStringLiteral("Ket"))}, rows, {QDate(2026, 3, 1), QDate(2026, 3, 2)}, {});
    QCOMPARE(layout(byDate).outline.at(1).title, QStringLiteral("02/03/2026"));
    Report byCode;
    addGroups(byCode, {Column::text(QStringLiteral("Ket"))}, rows, {qlonglong(7), qlonglong(9)}, {});
    QVERIFY(layout(byCode).outline.empty());
}

KALVORO_TEST_CLASS(TestSearch)

#include "tst_search.moc"
