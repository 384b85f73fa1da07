/*
 * Helpers that drive Qt widgets from tests as a user would: they find a visible button by caption
 * or an action by objectName, type into a line edit, hand openModal windows to a scripted handler,
 * and check the commands' icons. A lookup that finds nothing ends the whole run through qFatal,
 * not just the current test.
 */
#include "tests/support/widgets.h"
#include "common/dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

namespace testsupport {

QAbstractButton* button(QWidget* root, const QString& caption) {
    const auto buttons = root->findChildren<QAbstractButton*>();
    // Searches every descendant of root. The first visible match in findChildren order wins, so of
    // two visible buttons with one caption the earlier is returned.
    for (QAbstractButton* b : buttons)
        if (b->text() == caption && b->isVisibleTo(root))
            return b;
    qFatal("No button \"%s\" in %s", qPrintable(caption), qPrintable(root->objectName()));
    return nullptr;
}

void click(QWidget* root, const QString& caption) {
    QTest::mouseClick(button(root, caption), Qt::LeftButton);
}

QAction* action(QWidget* root, const QString& objectName) {
    auto* found = root->findChild<QAction*>(objectName);
    if (!found)
        qFatal("No action %s", qPrintable(objectName));
    return found;
}

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    // The box is emptied by a select-all and a Delete key event rather than by setText, so the
    // clearing goes through the same key handling as the typing.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

ModalScript::ModalScript(std::function<void(QDialog&)> handler) {
    setModalHandler(std::move(handler));
}

ModalScript::~ModalScript() {
    setModalHandler(nullptr);
}

} // namespace testsupport

QStringList testsupport::iconFaults(QWidget* root, int* commands) {
    QHash<QByteArray, QString> seen;
    QStringList faults;
    int count = 0;
    for (QAction* act : root->findChildren<QAction*>()) {
        if (act->objectName().isEmpty()) // the tool bars' and menus' own actions
            continue;
        ++count;
        const QImage picture = act->icon().pixmap(32, 32).toImage();
        if (picture.isNull()) {
            faults << QStringLiteral("no icon: ") + act->text();
            continue;
        }
        // The key is the raw pixels of the 32x32 rendering, so two icons count as the same only
        // when they draw identical pixels. seen keeps the latest action for each picture: three
        // alike, A, B and C, give "A and B" and then "B and C".
        const QByteArray key(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
        if (seen.contains(key))
            faults << QStringLiteral("same icon: %1 and %2").arg(seen.value(key), act->text());
        seen.insert(key, act->text());
    }
    if (commands)
        *commands = count;
    return faults;
}
