#include "updater/scriptsplitter.h"

namespace kestrum {

namespace {

bool isIdentStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}
bool isIdentChar(QChar c) {
    return isIdentStart(c) || c.isDigit() || c == QLatin1Char('$');
}
bool isTagChar(QChar c) {
    return isIdentStart(c) || c.isDigit();
}
bool isBlank(QChar c) {
    return c.isSpace();
}

class Splitter {
public:
    // With `tokens`, every token outside comments is also listed: words in small letters, a string,
    // quoted identifier or dollar-quoted body as its opening character, anything else as it stands.
    explicit Splitter(const QString& script, QStringList* tokens = nullptr)
        : s(script), n(int(script.size())), tokens(tokens) {}

    QList<SqlStatement> run() {
        while (i < n) {
            const QChar c = s.at(i);
            if (isBlank(c)) {
                ++i;
            } else if (c == QLatin1Char('-') && peek(1) == QLatin1Char('-')) {
                skipLineComment();
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                skipBlockComment();
            } else if (c == QLatin1Char(';') && start < 0) {
                ++i; // an empty statement
            } else {
                markStart();
                token(c);
            }
        }
        finish(n);
        return out;
    }

private:
    QChar peek(int ahead) const { return i + ahead < n ? s.at(i + ahead) : QChar(); }

    void token(QChar c) {
        const int from = i;
        tokenBody(c);
        if (tokens && i > from) {
            const QChar first = s.at(from);
            if (isIdentStart(first) && i - from > 1 && (s.at(from + 1) == QLatin1Char('\'')))
                tokens->append(QStringLiteral("'")); // E'...'
            else if (isIdentStart(first))
                tokens->append(s.mid(from, i - from).toLower());
            else if (first == QLatin1Char('\'') || first == QLatin1Char('"') ||
                     (first == QLatin1Char('$') && i - from > 1 && !s.at(from + 1).isDigit()))
                tokens->append(QString(first));
            else
                tokens->append(s.mid(from, i - from));
        }
    }

    void tokenBody(QChar c) {
        if (c == QLatin1Char(';')) {
            if (parenDepth == 0 && beginDepth == 0) {
                finish(i);
            }
            ++i;
        } else if (c == QLatin1Char('(')) {
            ++parenDepth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            if (parenDepth > 0)
                --parenDepth;
            ++i;
        } else if (c == QLatin1Char('\'')) {
            skipStandardString();
        } else if (c == QLatin1Char('"')) {
            skipQuotedIdentifier();
        } else if (c == QLatin1Char('$')) {
            dollar();
        } else if (isIdentStart(c)) {
            identifier();
        } else if (c.isDigit()) {
            // A number, including forms such as 1e5 or 1_000; none of it can open a string.
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_') || s.at(i) == QLatin1Char('.')))
                ++i;
        } else {
            ++i;
        }
    }

    void skipLineComment() {
        while (i < n && s.at(i) != QLatin1Char('\n'))
            ++i;
    }

    void skipBlockComment() {
        int depth = 0;
        while (i < n) {
            if (s.at(i) == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                ++depth;
                i += 2;
            } else if (s.at(i) == QLatin1Char('*') && peek(1) == QLatin1Char('/')) {
                i += 2;
                if (--depth == 0)
                    return;
            } else {
                ++i;
            }
        }
    }

    // '...' with '' for a quote. A string continued on a later line ('a'<newline>'b') needs nothing
    // special: the continuation simply opens another string.
    void skipStandardString() {
        ++i;
        while (i < n) {
            if (s.at(i) == QLatin1Char('\'')) {
                if (peek(1) == QLatin1Char('\'')) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    }

    // E'...': backslash escapes as well as ''. A continuation on a later line stays an escape string.
    void skipEscapeString() {
        ++i;
        while (i < n) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('\\')) {
                i += 2;
            } else if (c == QLatin1Char('\'')) {
                if (peek(1) == QLatin1Char('\'')) {
                    i += 2;
                    continue;
                }
                ++i;
                const int next = continuationQuote(i);
                if (next < 0)
                    return;
                i = next + 1;
            } else {
                ++i;
            }
        }
        i = qMin(i, n);
    }

    // Position of the quote that continues a string closed just before `from`: only blanks and
    // -- comments in between, with at least one line break. -1 when the string does not continue.
    int continuationQuote(int from) const {
        bool newline = false;
        int k = from;
        while (k < n) {
            const QChar c = s.at(k);
            if (c == QLatin1Char('\n')) {
                newline = true;
                ++k;
            } else if (isBlank(c)) {
                ++k;
            } else if (newline && c == QLatin1Char('-') && k + 1 < n && s.at(k + 1) == QLatin1Char('-')) {
                while (k < n && s.at(k) != QLatin1Char('\n'))
                    ++k;
            } else {
                break;
            }
        }
        return newline && k < n && s.at(k) == QLatin1Char('\'') ? k : -1;
    }

    void skipQuotedIdentifier() {
        ++i;
        while (i < n) {
            if (s.at(i) == QLatin1Char('"')) {
                if (peek(1) == QLatin1Char('"')) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    }

    // $1 is a parameter, $$ and $tag$ open a body that ends at the same delimiter, anything else is
    // an ordinary character.
    void dollar() {
        if (peek(1).isDigit()) {
            ++i;
            while (i < n && s.at(i).isDigit())
                ++i;
            return;
        }
        int j = i + 1;
        if (j < n && isIdentStart(s.at(j))) {
            while (j < n && isTagChar(s.at(j)))
                ++j;
        }
        if (j >= n || s.at(j) != QLatin1Char('$')) {
            ++i;
            return;
        }
        const QString tag = s.mid(i, j - i + 1);
        const int close = int(s.indexOf(tag, j + 1));
        i = close < 0 ? n : close + int(tag.size());
    }

    void identifier() {
        const int start = i;
        while (i < n && isIdentChar(s.at(i)))
            ++i;
        if (i - start == 1 && i < n && s.at(i) == QLatin1Char('\'') &&
            (s.at(start) == QLatin1Char('e') || s.at(start) == QLatin1Char('E'))) {
            skipEscapeString();
            return;
        }
        trackBody(s.mid(start, i - start).toLower());
    }

    // A function or procedure written with a standard SQL body (BEGIN ATOMIC ... END) holds semicolons
    // outside any quotes. Like psql, recognise CREATE [OR REPLACE] FUNCTION|PROCEDURE by the first
    // letters of its first words and count BEGIN/CASE against END within it.
    void trackBody(const QString& word) {
        static const QStringList marked = {QStringLiteral("create"), QStringLiteral("function"),
                                           QStringLiteral("procedure"), QStringLiteral("or"),
                                           QStringLiteral("replace")};
        if (wordCount < 4 && marked.contains(word))
            firstLetters[wordCount] = word.at(0).toLatin1();
        ++wordCount;
        const bool routine =
            firstLetters[0] == 'c' &&
            (firstLetters[1] == 'f' || firstLetters[1] == 'p' ||
             (firstLetters[1] == 'o' && firstLetters[2] == 'r' && (firstLetters[3] == 'f' || firstLetters[3] == 'p')));
        if (!routine || parenDepth != 0)
            return;
        if (word == QLatin1String("begin"))
            ++beginDepth;
        else if (word == QLatin1String("case") && beginDepth >= 1)
            ++beginDepth;
        else if (word == QLatin1String("end") && beginDepth > 0)
            --beginDepth;
    }

    void markStart() {
        if (start >= 0)
            return;
        start = i;
        while (countedTo < i) {
            if (s.at(countedTo) == QLatin1Char('\n'))
                ++line;
            ++countedTo;
        }
        startLine = line;
    }

    void finish(int end) {
        if (start >= 0) {
            int stop = end;
            while (stop > start && isBlank(s.at(stop - 1)))
                --stop;
            out.append({s.mid(start, stop - start), startLine});
        }
        start = -1;
        parenDepth = 0;
        beginDepth = 0;
        wordCount = 0;
        firstLetters[0] = firstLetters[1] = firstLetters[2] = firstLetters[3] = 0;
    }

    const QString& s;
    const int n;
    int i = 0;
    int start = -1;
    int startLine = 0;
    int line = 1;
    int countedTo = 0;
    int parenDepth = 0;
    int beginDepth = 0;
    int wordCount = 0;
    char firstLetters[4] = {0, 0, 0, 0};
    QList<SqlStatement> out;
    QStringList* tokens;
};

} // namespace

QList<SqlStatement> splitScript(const QString& script) {
    return Splitter(script).run();
}

QStringList statementTokens(const QString& statementText) {
    QStringList tokens;
    Splitter(statementText, &tokens).run();
    return tokens;
}

QString leadingKeyword(const QString& statementText) {
    const QStringList tokens = statementTokens(statementText);
    return tokens.isEmpty() || !isIdentStart(tokens.first().at(0)) ? QString() : tokens.first();
}

} // namespace kestrum
