/*
 * Checks that splitScript cuts a PostgreSQL-style script into statements, each with its text and
 * the 1-based line it starts on. split_data gives one script per row, with the texts and start
 * lines it must yield; split runs the splitter and compares both lists. The rows cover plain,
 * escape, quoted-identifier and dollar-quoted strings, line and nested block comments,
 * parentheses, standard function bodies and an unterminated string.
 */
#include "tests/support/testmain.h"
#include "tests/updater/helpers.h"
#include "updater/scriptsplitter.h"

#include <QTest>

using kestrum::SqlStatement;

class TestScriptSplitter : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
};

void TestScriptSplitter::split_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("statements and lines") << QStringLiteral("select 1;\nselect 2;\n\n  select 3\n")
                                          << QStringList{"select 1", "select 2", "select 3"} << QList<int>{1, 2, 4};
    QTest::newRow("several on one line") << QStringLiteral("\n\nselect 1; select 2;select 3;")
                                         << QStringList{"select 1", "select 2", "select 3"} << QList<int>{3, 3, 3};
    QTest::newRow("crlf") << QStringLiteral("select 1;\r\nselect 2;\r\n") << QStringList{"select 1", "select 2"}
                          << QList<int>{1, 2};
    // Pieces holding only blanks or comments yield no statement, so this script gives two empty
    // lists.
    QTest::newRow("empty statements dropped")
        << QStringLiteral(";; ;\n-- only a comment;\n;/* c; */;\n  \n") << QStringList{} << QList<int>{};
    QTest::newRow("leading comments are not part of the statement")
        << QStringLiteral("-- header; still header\n/* block\n comment; */\n\n  create table t (a int);  -- tail\n")
        << QStringList{"create table t (a int)"} << QList<int>{5};
    QTest::newRow("quoted semicolon, doubled quote")
        << QStringLiteral("insert into t values ('a;b');select 'it''s;';")
        << QStringList{"insert into t values ('a;b')", "select 'it''s;'"} << QList<int>{1, 1};
    // In a plain '...' string a backslash is an ordinary character, so 'a\' ends at its second
    // quote and the following semicolon splits.
    QTest::newRow("standard string keeps backslash literal")
        << QStringLiteral("select 'a\\';select 2;") << QStringList{"select 'a\\'", "select 2"} << QList<int>{1, 1};
    // In E'...' a backslash escapes the next character, so \' does not close the string and the
    // first statement runs on to 'b'.
    QTest::newRow("escape string") << QStringLiteral("select E'a\\';b';select 2;")
                                   << QStringList{"select E'a\\';b'", "select 2"} << QList<int>{1, 1};
    QTest::newRow("escape string with doubled quote then backslash")
        << QStringLiteral("select e'x''y\\';z';select 1") << QStringList{"select e'x''y\\';z'", "select 1"}
        << QList<int>{1, 1};
    QTest::newRow("escape string continued on the next line")
        << QStringLiteral("select e'a'\n'\\';b';\nselect 1") << QStringList{"select e'a'\n'\\';b'", "select 1"}
        << QList<int>{1, 3};
    // Only a lone e or E before the quote opens an escape string; the e that ends "somee" leaves a
    // plain string.
    QTest::newRow("identifier ending in e opens no escape string")
        << QStringLiteral("select somee'x\\';select 2;") << QStringList{"select somee'x\\'", "select 2"}
        << QList<int>{1, 1};
    QTest::newRow("quoted identifier") << QStringLiteral("select 1 as \"a;\"\"b\";select 2")
                                       << QStringList{"select 1 as \"a;\"\"b\"", "select 2"} << QList<int>{1, 1};
    QTest::newRow("line comment") << QStringLiteral("select 1 -- not; here\n;select 2")
                                  << QStringList{"select 1 -- not; here", "select 2"} << QList<int>{1, 2};
    QTest::newRow("nested block comment")
        << QStringLiteral("select /* a /* b; */ c; */ 1;select 2;")
        << QStringList{"select /* a /* b; */ c; */ 1", "select 2"} << QList<int>{1, 1};
    QTest::newRow("dollar-quoted body")
        << QStringLiteral("create function f() returns int as $$\nbegin\n  return 1;\nend;\n$$ language plpgsql;\n"
                          "select f();")
        << QStringList{"create function f() returns int as $$\nbegin\n  return 1;\nend;\n$$ language plpgsql",
                       "select f()"}
        << QList<int>{1, 6};
    QTest::newRow("tagged body holding $$ and quotes")
        << QStringLiteral("do $body$ begin perform '$$;'; end $body$;select 1;")
        << QStringList{"do $body$ begin perform '$$;'; end $body$", "select 1"} << QList<int>{1, 1};
    // $b$ inside a $a$ body is plain text, and its semicolon stays in the statement.
    QTest::newRow("tag closes only at the same tag")
        << QStringLiteral("select $a$ x $b$; $a$;select 2") << QStringList{"select $a$ x $b$; $a$", "select 2"}
        << QList<int>{1, 1};
    // A $ followed by digits is a parameter, so "$1+$2" opens no quoted body.
    QTest::newRow("parameters are no tags")
        << QStringLiteral("prepare p(int, int) as select $1+$2;select 1")
        << QStringList{"prepare p(int, int) as select $1+$2", "select 1"} << QList<int>{1, 1};
    QTest::newRow("dollar inside an identifier") << QStringLiteral("select a$b$c from t;select 2")
                                                 << QStringList{"select a$b$c from t", "select 2"} << QList<int>{1, 1};
    // The semicolon inside the parentheses does not end the statement; only the one after the
    // closing parenthesis does.
    QTest::newRow("semicolons inside parentheses")
        << QStringLiteral("create rule r as on insert to t do also (insert into u values (1); insert into u values "
                          "(2));\nselect 1;")
        << QStringList{"create rule r as on insert to t do also (insert into u values (1); insert into u values (2))",
                       "select 1"}
        << QList<int>{1, 2};
    // After "begin atomic" the inner semicolons stay in the statement up to its "end"; the next
    // row shows a plain "begin;" standing alone.
    QTest::newRow("standard function body")
        << QStringLiteral("create or replace function f() returns int language sql\nbegin atomic\n  select 1;\n"
                          "  select case when true then 2 end;\nend;\nselect 3;")
        << QStringList{"create or replace function f() returns int language sql\nbegin atomic\n  select 1;\n"
                       "  select case when true then 2 end;\nend",
                       "select 3"}
        << QList<int>{1, 6};
    QTest::newRow("begin outside a routine is a statement")
        << QStringLiteral("begin;\ninsert into t values (1);\ncommit;")
        << QStringList{"begin", "insert into t values (1)", "commit"} << QList<int>{1, 2, 3};
    QTest::newRow("unterminated string runs to the end")
        << QStringLiteral("select 1;\nselect 'abc;\nselect 2;") << QStringList{"select 1", "select 'abc;\nselect 2;"}
        << QList<int>{1, 2};
}

void TestScriptSplitter::split() {
    QFETCH(QString, script);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, lines);

    // Texts and lines are collected side by side in result order, so a dropped or extra statement
    // fails both comparisons.
    const QList<SqlStatement> statements = kestrum::splitScript(script);
    QStringList gotTexts;
    QList<int> gotLines;
    for (const SqlStatement& s : statements) {
        gotTexts << s.text;
        gotLines << s.line;
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotLines, lines);
}

KALVORO_TEST_CLASS(TestScriptSplitter)

#include "tst_scriptsplitter.moc"
