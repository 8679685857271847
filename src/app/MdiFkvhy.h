#pragma once

#include <QMainWindow>
#include <QPixmap>

class QAction;
class QMdiArea;
class QMenu;

namespace ms {

// The main window: it holds the working windows and carries the only menu bar of the program.
// The menu controls are QActions named after them ("ZldlKh"); the five top menus are "Zldl",
// "Zlfd", "Xtwh", "Xtsm" and "XExit".
class MdiFkvhy : public QMainWindow
{
    Q_OBJECT

public:
    MdiFkvhy();
    ~MdiFkvhy() override;

    // The main window of the run, or null before start-up made it.
    static MdiFkvhy* instance();

    QMdiArea* mdiArea() const { return mdi_; }

    // A menu control by its name (top menus, items, separators); null when there is none.
    QAction* menuControl(const QString& name) const;

    // The background picture; a null picture shows none.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

    // Loading: puts the stored background picture on the window.
    void MDIForm_Load();

    // The exit command: asks, and ends the program on Yes.
    void XExit_Click();
    // The cost carry-forward, for the administrator only however it is called.
    void XtwhCb_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void paintBackground();

    QMdiArea* mdi_;
    QPixmap picture_;
};

}  // namespace ms
