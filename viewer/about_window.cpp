/*
 * Builds a small fixed-size dialog from labels and one button, all created in the constructor. The
 * button only hides the dialog, so the same object can be shown again.
 */
#include "about_window.h"

#include "toolbar_images.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed window whatever
// the screen's resolution setting.
QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TfmAbout::TfmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(tr("About PIMLAI"));
    setWindowIcon(pimlai::programImage());
    setModal(false);
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The first two numbers place the window on the screen; the size is repeated below because
    // setGeometry() alone would leave it resizable.
    setGeometry(392, 269, 393, 272);
    setFixedSize(393, 272);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(pimlai::programImage().pixmap(33, 33));
    picture->setFixedSize(33, 33);

    auto* product = new QLabel(QStringLiteral("Pimlai"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    product->setFont(pixelFont(QStringLiteral("Times New Roman"), 37, true));
    auto* subtitle = new QLabel(tr("Thai Text Print Manager"), this);
    subtitle->setObjectName(QStringLiteral("Subtitle"));
    subtitle->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13));
    auto* version = new QLabel(tr("Version 1.1 for Windows 95/98"), this);
    version->setObjectName(QStringLiteral("Version"));
    auto* notice = new QLabel(tr("Shows and prints Thai plain-text reports page by "
                                 "page, keeping their columns in line.\n"
                                 "This program comes with no warranty of any kind."),
        this);
    notice->setObjectName(QStringLiteral("Notice"));
    // The width cannot grow, so a longer translation has to wrap.
    notice->setWordWrap(true);

    auto* button = new QPushButton(tr("OK"), this);
    button->setObjectName(QStringLiteral("Button1"));
    // Lets Enter press the button.
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &TfmAbout::Button1Click);

    // Made without a parent: addLayout() hands heading to top and top to layout, which belongs to
    // the dialog.
    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(product);
    heading->addWidget(subtitle);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(heading, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(version);
    layout->addWidget(notice);
    // Takes up the spare height, which keeps the button at the bottom edge.
    layout->addStretch(1);
    layout->addWidget(button, 0, Qt::AlignHCenter);
}

void TfmAbout::Button1Click()
{
    hide();
}
