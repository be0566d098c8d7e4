#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pimlai {

// The find bar at the foot of the window: the text to look for, Next, Previous, Find All, Match
// case, Whole words, Regular expression and a line of messages. It only collects what to look for
// and shows what happened; the window runs the search. Enter and F3 ask for the next match, Shift
// with either for the previous one, Alt+Enter for all of them, Esc for the bar to close.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent);

    QString text() const;
    bool matchCase() const;
    bool regularExpression() const;
    bool wholeWords() const;
    // Puts the keyboard in the text box with its text selected, ready to be typed over.
    void focusText();
    void setMessage(const QString& message);
    // A message in red: the pattern could not be searched for.
    void setError(const QString& message);
    bool showsError() const;
    QString message() const;

signals:
    void nextRequested();
    void previousRequested();
    void findAllRequested();
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // True when the key was one of the bar's own.
    bool handleKey(QKeyEvent* event);

    QLineEdit* text_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* findAll_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* regularExpression_ = nullptr;
    QCheckBox* wholeWords_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace pimlai
