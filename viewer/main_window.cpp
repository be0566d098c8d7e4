/*
 * Builds the main window's controls and holds its status line. The constructor makes the page view
 * first, then the actions, and then the menus, toolbar and status bar that display those actions
 * or listen to the view. A menu item, button or box signal reaches its TfmMain handler through
 * runGuarded, so a new control should be connected the same way. Some state lives in the widgets
 * themselves: the last command's report is the status label's text, and the compensation width is
 * whichever menu entry is checked.
 */
#include "main_window.h"

#include "options_store.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/thai_fonts.h"
#include "report_view.h"
#include "toolbar_images.h"
#include "up_down.h"
#include "window_placement.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace pimlai;

namespace {

// The short text is the tool tip, the long one the status line's hint; a hint without a bar
// serves as both.
void setHint(QAction* action, const QString& hint)
{
    // split() returns at least one part, even for an empty hint, so first() and last() have
    // something to return. "Open|Open a file" gives the tool tip "Open" and the status tip "Open a
    // file".
    const QStringList parts = hint.split(QLatin1Char('|'));
    action->setToolTip(parts.first());
    action->setStatusTip(parts.last());
}

// For controls that have no action, such as the font and page boxes. setAccessibleNames() reads
// the status tip back and uses it as the description when it differs from the tool tip.
void setHint(QWidget* widget, const QString& hint)
{
    const QStringList parts = hint.split(QLatin1Char('|'));
    widget->setToolTip(parts.first());
    widget->setStatusTip(parts.last());
}

// The page boxes are sized for four or five digits. A long report has more, and a box that
// scrolled its leading digits out of sight would show a wrong page number, so it grows to fit.
void widenToFit(QLineEdit* box)
{
    // The width at the time of the call becomes the lower limit, so the caller must have set the
    // fixed width already.
    const int narrowest = box->width();
    QObject::connect(box, &QLineEdit::textChanged, box, [box, narrowest](const QString& text) {
        QStyleOptionFrame frame;
        frame.initFrom(box);
        // Text 50 pixels wide makes the content 58, and the style adds its frame to that. The
        // width is worked out anew at each change, so the box shrinks back to its narrowest width
        // when a short number follows a long one.
        const QSize content(box->fontMetrics().horizontalAdvance(text) + 8, box->height());
        const int needed
            = box->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, content, box).width();
        box->setFixedWidth(std::max(narrowest, needed));
    });
}

} // namespace

TfmMain::TfmMain(PrintSettings& settings, QWidget* parent)
    : QMainWindow(parent)
    , settings_(settings)
{
    setObjectName(QStringLiteral("fmMain"));
    setReportTitle(false);
    setWindowIcon(programImage());
    // Child widgets inherit this font; the page view is given its own below.
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setGeometry(firstWindowGeometry());

    // The view has to exist before createStatusBar(), which connects to its signals, and before
    // setAccessibleNames(), which names its widget.
    view_ = std::make_unique<ReportView>(this, QStringLiteral("RichEdit1"));
    view_->setTextFont(defaultDisplayFont());
    createFindBar();

    // The order matters: the menus and toolbar add the actions made here, and setAccessibleNames()
    // looks up the toolbar's buttons by action and copies the hints onto them.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    setAccessibleNames();
    createReportWatch();
    // Needs the actions to exist. The report commands start disabled and are enabled when a report
    // is loaded.
    setReportCommandsEnabled(false);
    setAcceptDrops(true);

    // Connected last, so signals the view sends while the window is being built do not reach
    // SelectionChange(). The loop compiles only while the listed signals share one signature.
    for (auto signal : { &ReportView::selectionChanged, &ReportView::cursorPositionChanged,
             &ReportView::fontZoomed }) {
        connect(view_.get(), signal, this, [this] { runGuarded([this] { SelectionChange(); }); });
    }
}

TfmMain::~TfmMain()
{
    // An exception leaving a destructor would end the program, so this one is stopped here.
    try {
        rememberPageShown();
    } catch (const std::exception&) {
        // The page is only a convenience; a window closing must not fail for it.
    }
    // Closing the window takes the keyboard focus out of the page box after the window's own
    // members are gone: the box must no longer answer to the window by then.
    currentPage_->disconnect(this);
}

// Makes an action owned by the window and routes its triggered signal to the handler through
// runGuarded. The signal's checked flag is dropped, so the handler of a checkable action has to
// ask the action for its state. With a null handler the action is made but not connected.
QAction* TfmMain::addCommand(
    const QString& objectName, const QString& text, void (TfmMain::*handler)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    if (handler) {
        connect(action, &QAction::triggered, this,
            [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
    }
    return action;
}

void TfmMain::createActions()
{
    open1_ = addCommand(QStringLiteral("Open1"), tr("&Open..."), &TfmMain::Open1Click);
    open1_->setIcon(toolbarImage(ToolbarImage::Open));
    setHint(open1_, tr("Open|Open a file"));
    save1_ = addCommand(QStringLiteral("Save1"), tr("&Save As"), &TfmMain::Save1Click);
    export1_ = addCommand(
        QStringLiteral("Export1"), tr("Expor&t to Spreadsheet..."), &TfmMain::Export1Click);
    export1_->setIcon(toolbarImage(ToolbarImage::Spreadsheet));
    export1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    setHint(export1_,
        tr("Export to Spreadsheet|Cut the report's columns into an XLSX or CSV spreadsheet"));
    close1_ = addCommand(QStringLiteral("Close1"), tr("&Close"), &TfmMain::Close1Click);
    printSetup_ = addCommand(
        QStringLiteral("PrintSetup"), tr("Print S&etup..."), &TfmMain::PrintSetupClick);
    print1_ = addCommand(QStringLiteral("Print1"), tr("&Print..."), &TfmMain::Print1Click);
    print1_->setIcon(toolbarImage(ToolbarImage::Print));
    setHint(print1_, tr("Print"));
    exit1_ = addCommand(QStringLiteral("Exit1"), tr("E&xit"), &TfmMain::Exit1Click);
    open1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    print1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    close1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    exit1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    printPreview1_ = addCommand(
        QStringLiteral("PrintPreview1"), tr("Print Pre&view..."), &TfmMain::PrintPreview1Click);
    printPreview1_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    printPreview1_->setIcon(toolbarImage(ToolbarImage::PrintPreview));
    setHint(printPreview1_, tr("Print Preview|Show the sheets a print job would produce"));
    fitPageToSheet1_ = addCommand(QStringLiteral("FitPageToSheet1"), tr("&Fit Page to Sheet"),
        &TfmMain::FitPageToSheet1Click);
    fitPageToSheet1_->setCheckable(true);
    setHint(fitPageToSheet1_,
        tr("Fit Page to Sheet|Print each page on one sheet, as large as it fits"));

    next1_ = addCommand(QStringLiteral("Next1"), tr("&Next"), &TfmMain::NextButtonClick);
    // The menu shows the first shortcut of the list, here F10; the second works as well.
    next1_->setShortcuts({ QKeySequence(Qt::Key_F10), QKeySequence(Qt::CTRL | Qt::Key_PageDown) });
    previous1_
        = addCommand(QStringLiteral("Previous1"), tr("&Previous"), &TfmMain::PrevButtonClick);
    previous1_->setShortcuts({ QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_PageUp) });
    goToPage1_
        = addCommand(QStringLiteral("GoToPage1"), tr("&Go to Page..."), &TfmMain::GoToPage1Click);
    goToPage1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    firstPage1_
        = addCommand(QStringLiteral("FirstPage1"), tr("&First Page"), &TfmMain::FirstPage1Click);
    firstPage1_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    lastPage1_
        = addCommand(QStringLiteral("LastPage1"), tr("&Last Page"), &TfmMain::LastPage1Click);
    lastPage1_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_End));
    find1_ = addCommand(QStringLiteral("Find1"), tr("F&ind..."), &TfmMain::Find1Click);
    find1_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // F3 and Shift+F3 work from the page as well as from the find bar.
    findNext1_ = addCommand(QStringLiteral("FindNext1"), tr("Find Next"), &TfmMain::FindNext1Click);
    findNext1_->setShortcut(QKeySequence(Qt::Key_F3));
    findPrevious1_ = addCommand(
        QStringLiteral("FindPrevious1"), tr("Find Previous"), &TfmMain::FindPrevious1Click);
    findPrevious1_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    // createMenus() puts neither action in a menu. A shortcut works only for an action that
    // belongs to a widget, so both are added to the window itself.
    addAction(findNext1_);
    addAction(findPrevious1_);

    displayFontSetting1_ = addCommand(QStringLiteral("DisplayFontSetting1"),
        tr("&Display Font Setting..."), &TfmMain::SelectFont);
    printFontSetting1_ = addCommand(QStringLiteral("PrintFontSetting1"),
        tr("&Print Font Setting..."), &TfmMain::PrintFontSetting1Click);
    saveOptions1_ = addCommand(
        QStringLiteral("SaveOptions1"), tr("&Save Options"), &TfmMain::SaveOptions1Click);
    resetOptions1_ = addCommand(
        QStringLiteral("ResetOptions1"), tr("&Reset Options"), &TfmMain::ResetOptions1Click);
    about1_ = addCommand(QStringLiteral("About1"), tr("&About"), &TfmMain::About1Click);
    about1_->setShortcut(QKeySequence(Qt::Key_F1));

    // An exclusive group keeps one width checked at a time. compensationWidth() relies on this,
    // and createMenus() takes the entries from the group in the order they are added here.
    compensation_ = new QActionGroup(this);
    compensation_->setExclusive(true);
    const auto addWidth
        = [this](const QString& name, const QString& text, void (TfmMain::*handler)()) {
              QAction* action = addCommand(name, text, handler);
              action->setCheckable(true);
              compensation_->addAction(action);
              return action;
          };
    none1_ = addWidth(QStringLiteral("None1"), tr("&None"), &TfmMain::None1Click);
    oneSpace1_ = addWidth(QStringLiteral("OneSpace1"), tr("&One Space"), &TfmMain::OneSpace1Click);
    twoSpaces1_
        = addWidth(QStringLiteral("TwoSpaces1"), tr("&Two Spaces"), &TfmMain::TwoSpaces1Click);
    threeSpaces1_ = addWidth(
        QStringLiteral("ThreeSpaces1"), tr("Th&ree Spaces"), &TfmMain::ThreeSpaces1Click);
    // setChecked() does not emit triggered, so the default of two spaces is set without running
    // TwoSpaces1Click().
    twoSpaces1_->setChecked(true);

    // The action has no text, so its button shows only the icon, and setAccessibleNames() supplies
    // the spoken name. The first icon matches the initial value of orientationImage_; the two must
    // change together.
    orientation_ = addCommand(QStringLiteral("Orientation"), QString(), &TfmMain::OrientationClick);
    orientation_->setIcon(toolbarImage(ToolbarImage::Portrait));
    setHint(orientation_, tr("Print Orientation: Portrait/Lanscape"));
    prevButton_ = addCommand(QStringLiteral("PrevButton"), QString(), &TfmMain::PrevButtonClick);
    prevButton_->setIcon(toolbarImage(ToolbarImage::Previous));
    setHint(prevButton_, tr("Previous Page"));
    nextButton_ = addCommand(QStringLiteral("NextButton"), QString(), &TfmMain::NextButtonClick);
    nextButton_->setIcon(toolbarImage(ToolbarImage::Next));
    setHint(nextButton_, tr("Next Page"));
}

// Runs after createActions(), since a menu only refers to actions that already exist. The recent
// files and encoding entries come from their own methods, called at the point where they should
// appear in the menu.
void TfmMain::createMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(open1_);
    createRecentFilesMenu(file);
    file->addAction(save1_);
    file->addAction(export1_);
    file->addAction(close1_);
    file->addSeparator();
    file->addAction(printSetup_);
    file->addAction(printPreview1_);
    file->addAction(print1_);
    file->addSeparator();
    file->addAction(exit1_);

    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addAction(next1_);
    view->addAction(previous1_);
    view->addSeparator();
    view->addAction(goToPage1_);
    view->addAction(firstPage1_);
    view->addAction(lastPage1_);
    view->addSeparator();
    view->addAction(find1_);
    view->addSeparator();
    createEncodingMenu(view);

    QMenu* options = menuBar()->addMenu(tr("&Options"));
    options->addAction(displayFontSetting1_);
    options->addAction(printFontSetting1_);
    options->addAction(fitPageToSheet1_);
    options->addSeparator();
    QMenu* compensation = options->addMenu(tr("&Compensation..."));
    compensation->setObjectName(QStringLiteral("Compensation1"));
    compensation->addActions(compensation_->actions());
    options->addSeparator();
    options->addAction(saveOptions1_);
    options->addAction(resetOptions1_);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(about1_);
}

void TfmMain::createToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    // With this policy the toolbar swallows the right click. Under NoContextMenu the click would
    // pass to the main window, whose own menu offers to hide the toolbar.
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolBar_->setIconSize(QSize(22, 22));

    const auto addButton = [this](QAction* action, const QString& name) {
        toolBar_->addAction(action);
        // The toolbar creates the button when the action is added, so widgetForAction() finds it
        // only after that.
        toolBar_->widgetForAction(action)->setObjectName(name);
    };
    addButton(open1_, QStringLiteral("OpenButton"));
    addButton(print1_, QStringLiteral("PrintButton"));
    addButton(printPreview1_, QStringLiteral("PreviewButton"));
    addButton(export1_, QStringLiteral("ExportButton"));
    addButton(orientation_, QStringLiteral("Orientation"));
    toolBar_->addSeparator();

    fontName_ = new QComboBox(toolBar_);
    fontName_->setObjectName(QStringLiteral("FontName"));
    fontName_->setEditable(true);
    // Text typed and confirmed with Enter does not become a new entry in the font list.
    fontName_->setInsertPolicy(QComboBox::NoInsert);
    fontName_->setFixedWidth(180);
    fontName_->setEditText(QStringLiteral("FontName"));
    setHint(fontName_, tr("Font Name|Select font name"));
    toolBar_->addWidget(fontName_);

    // The starting text is set before the box is connected, so it does not run FontSizeChange().
    fontSize_ = new QLineEdit(QStringLiteral("8"), toolBar_);
    fontSize_->setObjectName(QStringLiteral("FontSize"));
    fontSize_->setFixedWidth(97);
    setHint(fontSize_, tr("Font Size|Select font size"));
    toolBar_->addWidget(fontSize_);
    upDown_ = new UpDown(fontSize_, 8, 100, toolBar_);
    upDown_->setObjectName(QStringLiteral("UpDown1"));
    toolBar_->addWidget(upDown_);
    toolBar_->addSeparator();

    addButton(prevButton_, QStringLiteral("PrevButton"));
    currentPage_ = new QLineEdit(toolBar_);
    currentPage_->setObjectName(QStringLiteral("CurrentPage"));
    currentPage_->setFixedWidth(41);
    setHint(currentPage_, tr("Current Page"));
    toolBar_->addWidget(currentPage_);
    maxPage_ = new QLineEdit(toolBar_);
    maxPage_->setObjectName(QStringLiteral("MaxPage"));
    // Read-only and left out of the focus order, and painted below in the button colour, so that
    // it reads as a label and not as a box to type in.
    maxPage_->setReadOnly(true);
    maxPage_->setFixedWidth(38);
    maxPage_->setFocusPolicy(Qt::NoFocus);
    QPalette face = maxPage_->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    maxPage_->setPalette(face);
    setHint(maxPage_, tr("Maximum Page"));
    toolBar_->addWidget(maxPage_);
    addButton(nextButton_, QStringLiteral("NextButton"));
    // Called after both fixed widths are set, which makes 41 and 38 the narrowest widths of the
    // two boxes.
    widenToFit(currentPage_);
    widenToFit(maxPage_);

    // A choice from the list is a change; typing into the box is one too, but it selects no entry.
    connect(fontName_, &QComboBox::activated, this,
        [this] { runGuarded([this] { FontNameChange(); }); });
    // textEdited fires for typing only, so code that sets the box's text does not run
    // FontNameChange().
    connect(fontName_->lineEdit(), &QLineEdit::textEdited, this,
        [this] { runGuarded([this] { FontNameChange(); }); });
    // Unlike textEdited, textChanged also fires when code changes the text, so setting a different
    // size from code runs FontSizeChange() too.
    connect(fontSize_, &QLineEdit::textChanged, this,
        [this] { runGuarded([this] { FontSizeChange(); }); });
    connect(currentPage_, &QLineEdit::returnPressed, this,
        [this] { runGuarded([this] { CurrentPageReturn(); }); });
    // Leaving the box without Enter goes nowhere: it shows the page on display again.
    connect(currentPage_, &QLineEdit::editingFinished, this, [this] {
        // Enter also emits editingFinished, after returnPressed, but the box still has the focus
        // then and CurrentPageReturn() has already dealt with the number. If page 5 is on display
        // and 12 is typed, leaving with Tab puts 5 back.
        if (!currentPage_->hasFocus())
            restoreCurrentPage();
    });
}

void TfmMain::createStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(true);
    // A widget of its own, so the hints shown while the mouse rests on a control do not erase
    // what the last command reported.
    status_ = new QLabel(statusBar());
    status_->setObjectName(QStringLiteral("StatusText"));
    // The stretch of 1 gives this label the room the other fields leave, and
    // showStatusWithNotices() measures its text against that width. A temporary hint hides the
    // label only while it shows; permanent widgets, like the caret field below, stay in sight
    // throughout.
    statusBar()->addWidget(status_, 1);
    caretStatus_ = new QLabel(statusBar());
    caretStatus_->setObjectName(QStringLiteral("CaretPosition"));
    statusBar()->addPermanentWidget(caretStatus_);
    connect(view_.get(), &ReportView::cursorPositionChanged, this,
        [this] { runGuarded([this] { showCaretPosition(); }); });
}

// The View menu's page items are not in this list, so NextButtonClick() and PrevButtonClick() can
// be called while no report is open.
void TfmMain::setReportCommandsEnabled(bool enabled)
{
    for (QAction* action :
        { print1_, printPreview1_, export1_, orientation_, prevButton_, nextButton_ })
        action->setEnabled(enabled);
}

void TfmMain::setStatusText(const QString& text)
{
    status_->setText(text);
}

// Puts both texts on the status line if they fit, measured in pixels with the label's font.
// Otherwise the line gets the command's text alone and the notices go into a message box, one to a
// line.
void TfmMain::showStatusWithNotices(const QString& text, const QStringList& notices)
{
    const QString both = text + QStringLiteral("  ") + notices.join(QStringLiteral("  "));
    // Before the window is first shown its status line has not been laid out: the window's
    // width, less the size grip and the fields kept at its right end (the encoding, the caret's
    // place), is what it will have.
    int room = status_->contentsRect().width();
    if (!isVisible()) {
        // With a window 800 wide, a size grip of 16 and one other field 100 wide, the room is 800
        // - 16 - (100 + 12) = 672.
        room = width() - style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, this);
        constexpr int kFieldGap = 12;
        for (const QLabel* field : statusBar()->findChildren<QLabel*>()) {
            // isHidden() is true only for a field hidden itself; isVisible() would be false for
            // every field here, because the window is not shown yet. Empty fields take nothing off
            // the room.
            if (field != status_ && !field->isHidden() && !field->text().isEmpty())
                room -= field->sizeHint().width() + kFieldGap;
        }
    }
    if (status_->fontMetrics().horizontalAdvance(both) <= room) {
        setStatusText(both);
        return;
    }
    // Set before the box opens, so the status line already shows the command's result while the
    // notices are being read.
    setStatusText(text);
    dialogs().information(this, notices.join(QLatin1Char('\n')));
}

QString TfmMain::reportFileName() const
{
    return nameFromNative(report_.path);
}

QString TfmMain::statusText() const
{
    return status_->text();
}

// The checked menu entry is the only record of the width, so a caller gets the choice as it stands
// at the time of the call.
CompensationWidth TfmMain::compensationWidth() const
{
    if (twoSpaces1_->isChecked())
        return 2;
    if (none1_->isChecked())
        return kCompensationNone;
    if (oneSpace1_->isChecked())
        return 1;
    // The group is exclusive and starts with an entry checked, so when none of the three above is
    // checked it is Three Spaces. Another entry added to the group would also end up here unless
    // it gets its own test.
    return 3;
}

void TfmMain::resizeEvent(QResizeEvent* event)
{
    // The base class handles the event first; the resize then runs the same handler as a change of
    // selection, caret or zoom in the view.
    QMainWindow::resizeEvent(event);
    runGuarded([this] { SelectionChange(); });
}
