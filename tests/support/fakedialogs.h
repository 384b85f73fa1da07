#pragma once

#include "common/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// Records every message a window shows and answers its questions from a script.
class FakeDialogs : public Dialogs {
public:
    struct Message {
        QString kind; // "warning", "information", "confirm", "error", "plain"
        QString text;
    };

    FakeDialogs() { Dialogs::install(this); }
    ~FakeDialogs() override { Dialogs::install(nullptr); }

    void warning(QWidget*, const QString& text) override { messages.append({QStringLiteral("warning"), text}); }
    void information(QWidget*, const QString& text) override { messages.append({QStringLiteral("information"), text}); }
    bool confirm(QWidget*, const QString& text) override {
        messages.append({QStringLiteral("confirm"), text});
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }
    void error(QWidget*, const QString& text) override { messages.append({QStringLiteral("error"), text}); }
    void plain(QWidget*, const QString& text) override { messages.append({QStringLiteral("plain"), text}); }
    // Recorded as "choose" with the text, then the items one a line; answered from choices (-1: cancel).
    int choose(QWidget*, const QString& text, const QStringList& items) override {
        messages.append({QStringLiteral("choose"), text + QLatin1Char('\n') + items.join(QLatin1Char('\n'))});
        return choices.isEmpty() ? -1 : choices.takeFirst();
    }

    QStringList texts(const QString& kind = QString()) const {
        QStringList out;
        for (const Message& m : messages)
            if (kind.isEmpty() || m.kind == kind)
                out << m.text;
        return out;
    }
    void clear() { messages.clear(); }

    QList<Message> messages;
    QList<bool> answers;
    QList<int> choices;
    bool defaultAnswer = true;
};

// Answers file dialogs with prepared paths (empty = cancelled) and records the filters asked for.
class FakeFiles : public FileChooser {
public:
    FakeFiles() { FileChooser::install(this); }
    ~FakeFiles() override { FileChooser::install(nullptr); }

    QString openFile(QWidget*, const QString&, const QString& filter) override { return next(filter); }
    QString saveFile(QWidget*, const QString&, const QString& filter) override { return next(filter); }

    QStringList paths;
    QStringList filters;

private:
    QString next(const QString& filter) {
        filters << filter;
        return paths.isEmpty() ? QString() : paths.takeFirst();
    }
};

} // namespace testsupport
