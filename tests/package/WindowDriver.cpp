// Drives an installed memberstore from inside its process, the binary left as it ships: loaded with
// LD_PRELOAD, it starts with the program's QApplication and runs the steps of the file that
// MEMBERSTORE_DRIVER names, one a line, each waiting for its window or box. It reports each step
// on standard output ("ok ..." or "FAILED ...") and ends the program after the last one, or at
// the first that does not come true within 30 seconds (exit status 3).
//
//   window NAME            a shown window or control NAME (objectName; "Window/Control" inside one)
//   texts NAME             prints the texts of NAME's labels and buttons
//   value NAME             prints what the box NAME holds, and which control has the focus
//   shot FILE              the whole screen into FILE (PNG)
//   box ANSWER [TEXT]      the message box (holding TEXT) answered: ok, yes or no, or left shown
//                          (show); prints its text
//   trigger ACTION         the menu item ACTION (objectName), as chosen from the menu
//   type NAME TEXT         TEXT typed into the box NAME over what it held
//   enter NAME TEXT        the same, then Enter; done once the focus has moved on
//   click NAME             a click on the button NAME
//   close NAME             the window NAME closed, as by its close box
//   choose NAME TEXT       the item TEXT chosen in the list box NAME
//   file-dialog PATH       the file dialog shown takes PATH, as typed into it and confirmed
//   clip NAME              the clip of the label NAME plays: prints its format and frames
//   file PATH              a file PATH exists and is not empty
//   pause MILLISECONDS     lets the program run that long
//   end                    ends the program (exit status 0)
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMovie>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Step
{
    QString line;
    QString verb;
    QStringList args;
};

QList<Step> g_steps;
qsizetype g_next = 0;
QDeadlineTimer g_deadline;
QDateTime g_pauseEnd;
QPointer<QWidget> g_entered;  // the box an enter step typed into, until the focus leaves it

void say(const QString& text)
{
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

[[noreturn]] void finish(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

bool shown(const QWidget* w) { return w && w->isVisible() && w->window()->isVisible(); }

QWidget* findShown(const QString& name, QWidget* inside = nullptr)
{
    const QWidgetList all = inside ? inside->findChildren<QWidget*>(name) : QApplication::allWidgets();
    for (QWidget* w : all)
        if (w->objectName() == name && shown(w))
            return w;
    return nullptr;
}

// "Window/Control": the control inside the shown window; "Name": any shown widget of that name.
QWidget* findWidget(const QString& path)
{
    const QStringList parts = path.split(u'/');
    QWidget* w = findShown(parts.first());
    for (qsizetype i = 1; w && i < parts.size(); ++i)
        w = findShown(parts[i], w);
    return w;
}

QMessageBox* findBox(const QString& text)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && box->text().contains(text))
            return box;
    }
    return nullptr;
}

QStringList textsOf(QWidget* w)
{
    QStringList texts;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!shown(c))
            continue;
        if (auto* label = qobject_cast<QLabel*>(c); label && !label->text().isEmpty())
            texts << c->objectName() + u'=' + label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(c); button && !button->text().isEmpty())
            texts << c->objectName() + u'=' + button->text();
    }
    return texts;
}

void postKey(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// The keys a person presses: select all, delete, then each character; the program's own key
// handling sees every one of them.
void typeInto(QWidget* w, const QString& text)
{
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
    postKey(w, Qt::Key_A, Qt::ControlModifier);
    postKey(w, Qt::Key_Delete);
    for (QChar c : text) {
        int key = Qt::Key_unknown;
        if (c.isLetterOrNumber() && c.unicode() < 128)
            key = c.toUpper().unicode();
        else if (c == u'.')
            key = Qt::Key_Period;
        postKey(w, key, Qt::NoModifier, QString(c));
    }
}

QString boxText(const QMessageBox* box) { return box->text().replace(QStringLiteral("\r\n"), QStringLiteral("\\n")); }

// One try at the step; true once it came true (its action queued so that a window or box it
// opens runs in the program's own loop, not inside this one).
bool attempt(const Step& s)
{
    const QString arg = s.args.value(0);
    if (s.verb == u"window")
        return findWidget(arg) != nullptr;
    if (s.verb == u"texts") {
        QWidget* w = findWidget(arg);
        if (!w)
            return false;
        say(QStringLiteral("texts %1: %2").arg(arg, textsOf(w).join(QStringLiteral(" | "))));
        return true;
    }
    if (s.verb == u"value") {
        QWidget* w = findWidget(arg);
        if (!w)
            return false;
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            text = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            text = combo->currentText();
        const QWidget* focus = QApplication::focusWidget();
        say(QStringLiteral("value %1: \"%2\" (focus: %3)").arg(arg, text, focus ? focus->objectName() : QString()));
        return true;
    }
    if (s.verb == u"shot") {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->grabWindow(0).save(arg, "PNG");
    }
    if (s.verb == u"box") {
        QMessageBox* box = findBox(s.args.mid(1).join(u' '));
        if (!box)
            return false;
        if (arg == u"show") {
            say(QStringLiteral("box: ") + boxText(box));
            return true;
        }
        const QMessageBox::ButtonRole role = arg == u"yes" ? QMessageBox::YesRole
                                             : arg == u"no" ? QMessageBox::NoRole
                                                            : QMessageBox::AcceptRole;
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) == role) {
                say(QStringLiteral("box: ") + boxText(box));
                QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
                return true;
            }
        }
        return false;
    }
    if (s.verb == u"trigger") {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* action = top->findChild<QAction*>(arg); action && action->isEnabled()) {
                QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
                return true;
            }
        }
        return false;
    }
    if (s.verb == u"enter" && g_entered) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == g_entered || g_entered->isAncestorOf(focus)))
            return false;
        g_entered = nullptr;
        return true;
    }
    if (s.verb == u"type" || s.verb == u"enter") {
        QWidget* w = findWidget(arg);
        if (!w || !w->isEnabled() || QApplication::activeModalWidget())
            return false;
        typeInto(w, s.args.mid(1).join(u' '));
        if (s.verb == u"type")
            return true;
        postKey(w, Qt::Key_Return);
        g_entered = w;
        return false;
    }
    if (s.verb == u"click") {
        auto* button = qobject_cast<QAbstractButton*>(findWidget(arg));
        if (!button || !button->isEnabled() || QApplication::activeModalWidget())
            return false;
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }
    if (s.verb == u"close") {
        QWidget* w = findWidget(arg);
        if (!w || QApplication::activeModalWidget())
            return false;
        QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
        return true;
    }
    if (s.verb == u"choose") {
        auto* combo = qobject_cast<QComboBox*>(findWidget(arg));
        const int index = combo ? combo->findText(s.args.mid(1).join(u' ')) : -1;
        if (index < 0 || QApplication::activeModalWidget())
            return false;
        combo->setCurrentIndex(index);
        return true;
    }
    if (s.verb == u"file-dialog") {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Once its own loop runs: a dialog shown to be laid out first would show again.
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog) {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                QPushButton* confirm = nullptr;
                for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>())
                    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        confirm = qobject_cast<QPushButton*>(b);
                if (!name || !confirm)
                    return false;
                name->setText(s.args.join(u' '));
                QMetaObject::invokeMethod(confirm, &QAbstractButton::click, Qt::QueuedConnection);
                return true;
            }
        }
        return false;
    }
    if (s.verb == u"clip") {
        auto* label = qobject_cast<QLabel*>(findWidget(arg));
        QMovie* movie = label ? label->movie() : nullptr;
        if (!movie || !movie->isValid() || movie->state() != QMovie::Running || movie->frameCount() < 2)
            return false;
        say(QStringLiteral("clip %1: %2, %3 frames").arg(movie->fileName(), QString::fromLatin1(movie->format()))
                .arg(movie->frameCount()));
        return true;
    }
    if (s.verb == u"file") {
        const QFileInfo info(s.args.join(u' '));
        return info.isFile() && info.size() > 0;
    }
    if (s.verb == u"pause") {
        if (!g_pauseEnd.isValid())
            g_pauseEnd = QDateTime::currentDateTime().addMSecs(arg.toInt());
        if (QDateTime::currentDateTime() < g_pauseEnd)
            return false;
        g_pauseEnd = QDateTime();
        return true;
    }
    if (s.verb == u"end") {
        say(QStringLiteral("ok end"));
        finish(0);
    }
    say(QStringLiteral("FAILED unknown step: ") + s.line);
    finish(3);
}

void tick()
{
    if (g_next >= g_steps.size())
        finish(0);
    const Step& s = g_steps[g_next];
    if (attempt(s)) {
        if (s.verb != u"end")
            say(QStringLiteral("ok ") + s.line);
        ++g_next;
        g_deadline = QDeadlineTimer(30000);
    } else if (g_deadline.hasExpired() && s.verb != u"pause") {
        QStringList open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                open << w->objectName() + (qobject_cast<QMessageBox*>(w) ? u':' + boxText(static_cast<QMessageBox*>(w)) : QString());
        say(QStringLiteral("FAILED %1 (shown: %2)").arg(s.line, open.join(QStringLiteral(", "))));
        finish(3);
    }
    // What a step typed or clicked has its turn before the next step looks at the windows.
    const bool input = s.verb == u"type" || s.verb == u"click" || s.verb == u"choose" || s.verb == u"enter";
    QTimer::singleShot(input ? 300 : 100, QCoreApplication::instance(), tick);
}

void start()
{
    const QByteArray script = qgetenv("MEMBERSTORE_DRIVER");
    if (script.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QFile file(QString::fromLocal8Bit(script));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        say(QStringLiteral("FAILED cannot read ") + file.fileName());
        finish(3);
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        g_steps.append({line, words.takeFirst(), words});
    }
    g_deadline = QDeadlineTimer(30000);
    QTimer::singleShot(100, QCoreApplication::instance(), tick);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(start)
