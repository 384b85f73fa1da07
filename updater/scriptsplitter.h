#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrum {

// One statement of an update script, without its terminating semicolon.
struct SqlStatement {
    QString text;
    // 1-based line of the script on which the statement's first token stands.
    int line = 0;

    bool operator==(const SqlStatement& other) const = default;
};

// Splits a script the way psql does: a statement ends at a semicolon that is not inside a string
// ('' and E'' with backslash escapes), a quoted identifier, a comment (-- and nested /* */), a
// dollar-quoted body ($$ or $tag$), parentheses, or the BEGIN ... END body of a CREATE FUNCTION or
// PROCEDURE. Statements made only of blanks and comments are dropped. Leading blanks and comments are
// not part of a statement's text; a script whose last statement has no semicolon still yields it.
QList<SqlStatement> splitScript(const QString& script);

// The tokens of a statement, comments left out: words in small letters, each string, quoted identifier
// or dollar-quoted body as its opening character (' " $), anything else as it stands. Tells what a
// statement does however it is spelt: `copy t from /* c */\n stdin` gives copy t from stdin.
QStringList statementTokens(const QString& statementText);

// The statement's first word in small letters ("create", "begin", ...), empty when it starts otherwise.
QString leadingKeyword(const QString& statementText);

} // namespace kestrum
