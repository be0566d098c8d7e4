#pragma once

#include <QDialog>

// The About window. Made once, hidden, and shown again each time it is asked for; it never
// blocks the main window.
class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* parent = nullptr);

    void Button1Click();
};
