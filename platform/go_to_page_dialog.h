#pragma once

#include <QDialog>

class QSpinBox;

namespace pimlai {

// Asks for a page number between 1 and the page count: a spin box, OK and Cancel. Enter accepts.
class GoToPageDialog : public QDialog {
    Q_OBJECT
public:
    GoToPageDialog(int current, int pageCount, QWidget* parent = nullptr);

    int page() const;
    QSpinBox* pageBox() const { return page_; }

private:
    QSpinBox* page_;
};

} // namespace pimlai
