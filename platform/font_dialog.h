#pragma once

#include <QDialog>
#include <QFont>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace pimlai {

// The font dialog of the display and print fonts. Qt's own cannot put the fonts a report keeps
// its columns in before the others, so this one lists the fixed-pitch families with Thai letters
// first, then the other fixed-pitch ones, and shows a Thai sample; "Show all fonts" adds the
// proportional families (symbol fonts are always left out). It opens on the given font;
// accepted without a change, it gives that font back unchanged.
class FontDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontDialog(const QFont& initial, QWidget* parent = nullptr);

    QFont selectedFont() const;

private:
    void updateSample();
    // Fills the family list, the proportional families too when "Show all fonts" is on, and
    // chooses family (listed on top when it is not installed).
    void fillFamilies(const QString& family);

    QFont initial_;
    QListWidget* families_;
    QCheckBox* showAll_;
    QSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QLineEdit* sample_;
};

} // namespace pimlai
