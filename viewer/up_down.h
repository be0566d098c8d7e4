#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace pimlai {

// Up and down arrows bound to a number box: each click moves the box's number one step within
// [minimum, maximum], without wrapping, and writes it into the box as if the user had typed it.
// The arrow keys in the box do the same. A number typed outside the range stays as typed.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    int position() const { return position_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    void stepBy(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_;
    int maximum_;
    int position_;
};

} // namespace pimlai
